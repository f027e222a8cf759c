// The preview pane on Win32: a child window whose picture is kept in two
// bitmaps, the selection painted once for the pane's view and, over a copy
// of it, the tool's picture; each painted a slice at a time from a timer so
// that no picture holds the dialog up. The previewer's news arrive as a
// posted message.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "form/win32/JwwDialogWindow.h"
#include "src/form/PreviewPane.h"

namespace jww::detail::form {

class Win32PreviewPane {
 public:
  Win32PreviewPane(Previewer& previewer, HWND parent, HFONT font);
  ~Win32PreviewPane();
  Win32PreviewPane(const Win32PreviewPane&) = delete;
  Win32PreviewPane& operator=(const Win32PreviewPane&) = delete;

  HWND Window() const { return hwnd_; }
  void Place(const Box& box);
  // The values as they stand, acceptable or not (null).
  void Show(const Texts* texts);

 private:
  template <class W>
  friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void Refresh();
  void PaintSlice();
  void Paint(HDC dc);
  void Fresh(HBITMAP& bitmap, bool fromSelection);

  Previewer& previewer_;
  HWND hwnd_ = nullptr;
  HFONT font_;
  int width_ = 0, height_ = 0;
  Previewer::Frame frame_;
  PaneView view_;
  HBITMAP selection_ = nullptr, picture_ = nullptr;  // the selection; it with the tool's on top
  Painting selectionPainting_, toolPainting_;
  std::uint64_t selectionMade_ = ~std::uint64_t{0}, toolMade_ = ~std::uint64_t{0};
  bool toolCurrent_ = false;
  bool toolAgain_ = false;  // the tool's picture to start again once the selection is painted
};

}  // namespace jww::detail::form
