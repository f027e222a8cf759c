// Program start of the rectangle tool on Windows: the dialog is the main window
// with its own taskbar button, and the program ends when it closes.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "win32/Win32Form.h"

namespace {

// The system's words for an error code, in UTF-8 without the line end they end
// with, as " (words)"; nothing for no error.
std::string SystemWords(DWORD error) {
  if (error == ERROR_SUCCESS) return {};
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string utf8;
  if (length > 0) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                          nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), bytes, nullptr,
                        nullptr);
  }
  LocalFree(text);
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' '))
    utf8.pop_back();
  return " (" + (utf8.empty() ? "system error " + std::to_string(error) : utf8) + ")";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  jww::TWin32Form form(instance);
  if (!form.Open(showCommand)) {
    // Without its dialog the tool cannot ask: the host must not take that for a
    // Cancel. The exchange file is untouched (FormClose never ran).
    const DWORD error = GetLastError();
    std::fprintf(stderr,
                 "rectangle: the dialog's window cannot be created%s; is there a desktop? "
                 "JWC_TEMP.TXT is left as it was\n",
                 SystemWords(error).c_str());
    return 1;
  }
  form.Run();
  // Exit code 0 whatever the user chose: the host reads the exchange file, not this.
  return 0;
}
