// The Escape key and the beep on an X11 desktop. The display is opened once,
// at first need, and kept; without one the key reads as up and the beep is
// silent.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace platform {
namespace {

struct Desktop {
  Display* display = nullptr;
  KeyCode escape = 0;
  Desktop() {
    display = XOpenDisplay(nullptr);
    if (display != nullptr) escape = XKeysymToKeycode(display, XK_Escape);
  }
  ~Desktop() {
    if (display != nullptr) XCloseDisplay(display);
  }
};

Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}

}  // namespace

namespace internal {
bool LiveEscapeKeyDown() {
  Desktop& d = TheDesktop();
  if (d.display == nullptr || d.escape == 0) return false;
  char keys[32] = {};
  XQueryKeymap(d.display, keys);
  return (static_cast<unsigned char>(keys[d.escape / 8]) >> (d.escape % 8)) & 1;
}
}  // namespace internal

void MessageBeep() {
  Desktop& d = TheDesktop();
  if (d.display == nullptr) return;
  XBell(d.display, 0);
  XFlush(d.display);
}

}  // namespace platform
