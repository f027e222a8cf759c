// The default-button frame of a window run through IsDialogMessage, shared by
// the form kit and the rectangle tool. A dialog box's own procedure moves the
// frame as the focus moves; a plain window has to, and the frame has to be read
// from the buttons themselves: the system may take a button's default style
// away behind the window's back (Tab between two edit boxes does under Wine),
// so a remembered "this one is framed" is no guide.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <initializer_list>

namespace jww::detail::win32 {

// Frames the push button that has the focus, or fallback when no push button
// has it (Enter then presses fallback); every other button loses the frame.
// Gives the framed button. Call it after every message the window handles.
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

}  // namespace jww::detail::win32
