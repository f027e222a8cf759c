// For a tool that writes its own Win32 dialog as a plain window run through
// IsDialogMessage (the form kit's dialogs and the rectangle tool are such): what
// such a window must do itself that a dialog box's own procedure does, the
// default-button frame that follows the focus, and the focus that comes back to
// its control when the window is activated again. Windows only; header-only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <initializer_list>

namespace jww::win32 {

// Frames the push button that has the focus, or fallback when no push button
// has it (Enter then presses fallback); every other button loses the frame.
// Gives the framed button. Call it after every message the window handles: the
// frame is read from the buttons themselves, since the system may take a
// button's default style away behind the window's back (Tab between two edit
// boxes does under Wine), so a remembered "this one is framed" is no guide.
inline HWND FrameDefaultButton(std::initializer_list<HWND> buttons, HWND fallback) {
  const HWND focus = GetFocus();
  HWND framed = fallback;
  for (HWND b : buttons)
    if (b == focus) framed = b;
  for (HWND b : buttons) {
    const LONG_PTR type = GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK;
    const bool hasFrame = type == BS_DEFPUSHBUTTON;
    if (hasFrame != (b == framed)) {
      const LONG_PTR others = GetWindowLongPtrW(b, GWL_STYLE) & (BS_NOTIFY);
      SendMessageW(b, BM_SETSTYLE,
                   static_cast<WPARAM>((b == framed ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | others),
                   TRUE);
    }
  }
  return framed;
}

// WM_ACTIVATE of the window: the control that had the focus when the window was
// left (for a message box or another program) gets it back, not the bare
// window; fallback the first time.
class FocusKeeper {
 public:
  void OnActivate(HWND window, WPARAM wp, HWND fallback) {
    if (LOWORD(wp) == WA_INACTIVE) {
      HWND focus = GetFocus();
      if (focus && IsChild(window, focus)) last_ = focus;
    } else if (!HIWORD(wp)) {  // not while minimised
      SetFocus(last_ && IsWindow(last_) ? last_ : fallback);
    }
  }

 private:
  HWND last_ = nullptr;
};

}  // namespace jww::win32
