// The Escape key and the beep on an X11 desktop. The desktop's library is
// loaded at the first need, not linked: a console tool then runs where no
// X11 library is installed. Without the library or a display the key reads as
// up and the beep is silent. The display is opened once and kept.
#include <dlfcn.h>

#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace platform {
namespace {

// The few entry points of the X11 client library used here, by their
// documented C signatures; a display is an opaque handle.
struct XDisplay;
using OpenDisplayFn = XDisplay* (*)(const char*);
using CloseDisplayFn = int (*)(XDisplay*);
using KeysymToKeycodeFn = unsigned char (*)(XDisplay*, unsigned long);
using QueryKeymapFn = int (*)(XDisplay*, char[32]);
using BellFn = int (*)(XDisplay*, int);
using FlushFn = int (*)(XDisplay*);
constexpr unsigned long kEscapeKeysym = 0xFF1B;

template <class Fn>
Fn Symbol(void* library, const char* name) {
  return reinterpret_cast<Fn>(dlsym(library, name));
}

struct Desktop {
  void* library = nullptr;
  XDisplay* display = nullptr;
  unsigned char escape = 0;
  CloseDisplayFn closeDisplay = nullptr;
  QueryKeymapFn queryKeymap = nullptr;
  BellFn bell = nullptr;
  FlushFn flush = nullptr;

  Desktop() {
    library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    const auto openDisplay = Symbol<OpenDisplayFn>(library, "XOpenDisplay");
    const auto keysymToKeycode = Symbol<KeysymToKeycodeFn>(library, "XKeysymToKeycode");
    closeDisplay = Symbol<CloseDisplayFn>(library, "XCloseDisplay");
    queryKeymap = Symbol<QueryKeymapFn>(library, "XQueryKeymap");
    bell = Symbol<BellFn>(library, "XBell");
    flush = Symbol<FlushFn>(library, "XFlush");
    if (!openDisplay || !keysymToKeycode || !closeDisplay || !queryKeymap || !bell || !flush)
      return;
    display = openDisplay(nullptr);
    if (display != nullptr) escape = keysymToKeycode(display, kEscapeKeysym);
  }
  ~Desktop() {
    if (display != nullptr) closeDisplay(display);
    // The library stays loaded: a toolkit in the same process may share it.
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
  d.queryKeymap(d.display, keys);
  return (static_cast<unsigned char>(keys[d.escape / 8]) >> (d.escape % 8)) & 1;
}
}  // namespace internal

void MessageBeep() {
  Desktop& d = TheDesktop();
  if (d.display == nullptr) return;
  d.bell(d.display, 0);
  d.flush(d.display);
}

}  // namespace platform

}  // namespace jww
