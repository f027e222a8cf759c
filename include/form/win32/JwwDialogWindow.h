// For a tool that writes its own Win32 dialog as a plain window run through
// IsDialogMessage (the form kit's dialogs and the rectangle tool are such): the
// library's texts as the system's wide ones and back, the window procedure
// that hands each message to the window's object, the message loop, and what
// such a window must do itself that a dialog box's own procedure does: the
// default-button frame that follows the focus, and the focus that comes back
// to its control when the window is activated again. Windows only; header-only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace jww::win32 {

// A text of the library (UTF-16 code units) as the system's wide characters,
// valid while the text lives; a std::u16string, so that it ends in the NUL
// the system reads up to.
inline const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// A window's text (an edit box's contents, a caption); empty for none.
inline std::u16string TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1);
  const int got = GetWindowTextW(window, buffer.data(), length + 1);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()),
                        static_cast<std::size_t>(std::max(got, 0)));
}

// The window procedure of a class whose windows are made with their object as
// CreateWindowExW's last argument: from WM_NCCREATE on, each message goes to
// self->Handle(msg, wp, lp), after self->Attach(hwnd) at WM_NCCREATE; the
// messages before it go to DefWindowProcW. Window befriends it to keep both
// private:
//   template <class W> friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
template <class Window>
LRESULT CALLBACK WindowProcOf(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->Attach(hwnd);
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->Handle(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

// The message loop of a dialog window: while running(), each message of the
// thread goes through IsDialogMessageW for `dialog` (Tab, Enter, Escape, the
// mnemonics), or else is translated and dispatched, and then, while still
// running(), afterEach() follows whatever moved the focus (the default-button
// frame). True when running() ended it; false when WM_QUIT or a failure did,
// WM_QUIT then posted again for the program's own loop.
template <class Running, class AfterEach>
bool RunDialogLoop(HWND dialog, Running running, AfterEach afterEach) {
  MSG msg;
  while (running()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (running()) afterEach();
  }
  return true;
}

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
