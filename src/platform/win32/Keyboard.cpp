// The Escape key and the beep on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace platform {

namespace internal {
// The keyboard's state at this moment, not the message queue's.
bool LiveEscapeKeyDown() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }
}  // namespace internal

void MessageBeep() { ::MessageBeep(0xFFFFFFFF); }

}  // namespace platform

}  // namespace jww
