// Program start of the rectangle tool on Windows: the dialog is the main window
// with its own taskbar button, and the program ends when it closes.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "win32/Win32Form.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  {
    jww::TWin32Form form(instance);
    if (form.Open(showCommand)) form.Run();
  }
  // Exit code 0 whatever the user chose: the host reads the exchange file, not this.
  return 0;
}
