// The rectangle tool's dialog on plain Win32: the controls of tool/DialogLayout.h,
// the keys of a dialog box, and TForm1 behind TFormView for everything that
// decides what is read and written.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>

#include "form/win32/JwwDialogWindow.h"
#include "DialogLayout.h"
#include "Unit1.h"

namespace jww {

class TWin32Form final : public TFormView {
 public:
  explicit TWin32Form(HINSTANCE instance);
  ~TWin32Form() override;
  TWin32Form(const TWin32Form&) = delete;
  TWin32Form& operator=(const TWin32Form&) = delete;

  // Creates the hidden window and its controls, runs FormShow, then shows the
  // dialog with the focus in Edit1. False when the window cannot be created.
  bool Open(int showCommand);
  // The message loop; returns when the dialog has closed.
  void Run();

  // TFormView
  Integer Left() const override;
  Integer Top() const override;
  void SetPosition(Integer left, Integer top) override;
  string Edit1Text() const override;
  void SetEdit1Text(const string& text) override;
  string Edit2Text() const override;
  void SetEdit2Text(const string& text) override;
  void ShowMessage(const string& text) override;
  void Close() override;

 private:
  template <class W>
  friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  bool CreateControls();
  void FitLabel(HWND label, const dialog::ControlSpec& c);
  void OnCommand(WPARAM wp);
  void ShowDefaultButton();
  POINT TopLeft() const;
  HWND Control(dialog::Control c) const { return controls_[static_cast<int>(c)]; }
  string TextOf(dialog::Control c) const;
  void SetTextOf(dialog::Control c, const string& text);

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  std::array<HWND, dialog::kControlCount> controls_{};
  HFONT font_ = nullptr;
  HBRUSH background_ = nullptr;
  HICON iconLarge_ = nullptr;
  HICON iconSmall_ = nullptr;
  jww::win32::FocusKeeper focus_;  // restored when the dialog is activated again
  HWND defaultButton_ = nullptr;
  TForm1 form_;
};

}  // namespace jww
