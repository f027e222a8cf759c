// Unit Unit1: the rectangle tool's dialog TForm1. Its handlers hold the tool's
// whole logic; the window itself is a thin toolkit layer behind TFormView, so the
// Qt and the Win32 dialogs serve the same TForm1.
#pragma once

#include <memory>

#include "exchange/JwwGaibu.h"
#include "support/MyFunc.h"

namespace jww {

// What TForm1 needs of the window that shows it.
class TFormView {
 public:
  virtual ~TFormView() = default;
  virtual Integer Left() const = 0;  // the dialog's left edge in screen pixels
  virtual Integer Top() const = 0;
  virtual void SetPosition(Integer left, Integer top) = 0;
  virtual string Edit1Text() const = 0;
  virtual void SetEdit1Text(const string& text) = 0;
  virtual string Edit2Text() const = 0;
  virtual void SetEdit2Text(const string& text) = 0;
  // A modal message box with one OK button, captioned with the application title.
  virtual void ShowMessage(const string& text) = 0;
  // Closes the dialog; the toolkit then calls TForm1::FormClose.
  virtual void Close() = 0;
};

class TForm1 {
 public:
  explicit TForm1(TFormView& view);
  ~TForm1();

  void FormShow();
  // Once the dialog has been shown, the first call does the closing work and
  // every later one nothing: the toolkits may report a closing more than once
  // (OK or Cancel, then the window going away), and one closing is one write.
  void FormClose();
  void Button1Click();  // OK
  void Button2Click();  // Cancel
  // The memory file: position and texts restored (50, 50 and empty when it is
  // missing, unreadable or larger than a memory file can be), and saved; a
  // save that fails, or finds under the name a file that is not of the
  // memory file's shape, leaves what is there as it was.
  void OpenDatFile();
  void SaveDatFile();

  std::unique_ptr<TJGdata> JG;  // exists from FormShow until FormClose releases it

 private:
  TFormView& view_;
  string AppPath;  // the program's directory, ending in the path separator
  string DatFile;  // the memory file beside the program
  Boolean OKflag = false;
  Boolean Shown = false;   // FormShow has run
  Boolean Closed = false;  // FormClose has done its work
};

}  // namespace jww
