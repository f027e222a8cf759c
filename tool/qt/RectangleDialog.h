// The rectangle tool's dialog on Qt Widgets: builds the controls from the shared
// layout table and forwards the toolkit's events to TForm1, which holds the logic.
#pragma once

#include <QDialog>
#include <QValidator>
#include <array>

#include "DialogLayout.h"
#include "Unit1.h"

class QLineEdit;
class QPushButton;

namespace jww {

namespace qtdialog {

// Refuses an edit that would make the text longer than the typing limit, or longer
// than it already is when a restored text exceeds the limit: such a text stays
// whole, but typing cannot lengthen it. Line breaks are refused too, since the
// memory file keeps each text on one line.
class TypedLengthValidator : public QValidator {
 public:
  explicit TypedLengthValidator(QObject* parent);
  State validate(QString& input, int& pos) const override;
  void AllowLength(qsizetype length);  // the text now shown may keep this length

 private:
  qsizetype allowed_;
};

class RectangleDialog : public QDialog, public TFormView {
 public:
  explicit RectangleDialog(QWidget* parent = nullptr);
  ~RectangleDialog() override;

  TForm1& Form() { return form_; }
  QWidget* ControlWidget(dialog::Control id) const;
  QLineEdit* Edit(dialog::Control id) const;
  QPushButton* Button(dialog::Control id) const;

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

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetEditText(dialog::Control id, const string& text);

  TForm1 form_;
  std::array<QWidget*, dialog::kControlCount> controls_{};
  TypedLengthValidator* validators_[2] = {nullptr, nullptr};
  bool shown_ = false;
};

}  // namespace qtdialog

}  // namespace jww
