#include "qt/RectangleDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "form/qt/JwwQtText.h"

namespace jww {

namespace qtdialog {
namespace {

using qt::FromQt;
using qt::ToQt;

std::size_t Index(dialog::Control id) { return static_cast<std::size_t>(id); }

// Tahoma where the machine has it; otherwise a face that carries the Japanese
// captions, at the same pixel height so the fixed layout still fits.
QFont DialogFont() {
  QFont font;
  font.setFamilies({ToQt(dialog::kFontFace), QStringLiteral("Noto Sans CJK JP"),
                    QStringLiteral("Noto Sans JP"), QStringLiteral("IPAGothic")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(dialog::kFontPixelHeight);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace

TypedLengthValidator::TypedLengthValidator(QObject* parent)
    : QValidator(parent), allowed_(dialog::kTypedCharacterLimit) {}

QValidator::State TypedLengthValidator::validate(QString& input, int&) const {
  if (input.contains(u'\r') || input.contains(u'\n')) return Invalid;
  return input.size() <= allowed_ ? Acceptable : Invalid;
}

void TypedLengthValidator::AllowLength(qsizetype length) {
  allowed_ = std::max<qsizetype>(dialog::kTypedCharacterLimit, length);
}

RectangleDialog::RectangleDialog(QWidget* parent) : QDialog(parent), form_(*this) {
  // A main window of its own (own taskbar button), fixed size: minimise and close,
  // no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_QuitOnClose, true);
  setWindowTitle(ToQt(dialog::kTitle));
  setFixedSize(dialog::kClientWidth, dialog::kClientHeight);
  setSizeGripEnabled(false);
  setFont(DialogFont());
  QPalette pal = palette();
  pal.setColor(QPalette::Window,
               QColor(dialog::kBackgroundRed, dialog::kBackgroundGreen, dialog::kBackgroundBlue));
  setPalette(pal);
  setAutoFillBackground(true);

  // Containers come before their children in the table.
  int edits = 0;
  for (const dialog::ControlSpec& c : dialog::kControls) {
    QWidget* parentWidget = dialog::OnDialog(c) ? this : controls_[Index(c.parent)];
    QWidget* w = nullptr;
    switch (c.kind) {
      case dialog::Kind::GroupBox:
        w = new QGroupBox(ToQt(c.text), parentWidget);
        break;
      case dialog::Kind::Panel: {
        auto* panel = new QFrame(parentWidget);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        w = panel;
        break;
      }
      case dialog::Kind::Button: {
        auto* button = new QPushButton(ToQt(c.text), parentWidget);
        button->setAutoDefault(true);
        w = button;
        break;
      }
      case dialog::Kind::Label: {
        auto* label = new QLabel(ToQt(c.text), parentWidget);
        // Captions sit at the top of their box, as the layout's offsets assume.
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = label;
        break;
      }
      case dialog::Kind::Edit: {
        auto* edit = new QLineEdit(parentWidget);
        // Sizes are typed in plain digits: no input method while editing.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setInputMethodHints(Qt::ImhNone);
        auto* validator = new TypedLengthValidator(edit);
        edit->setValidator(validator);
        connect(edit, &QLineEdit::textChanged, validator,
                [validator](const QString& text) { validator->AllowLength(text.size()); });
        if (edits < 2) validators_[edits++] = validator;
        w = edit;
        break;
      }
    }
    w->setGeometry(c.x, c.y, c.width, c.height);
    controls_[Index(c.id)] = w;
  }

  Button(dialog::Control::Button1)->setDefault(true);
  connect(Button(dialog::Control::Button1), &QPushButton::clicked, this,
          [this] { form_.Button1Click(); });
  connect(Button(dialog::Control::Button2), &QPushButton::clicked, this,
          [this] { form_.Button2Click(); });

  for (std::size_t i = 0; i + 1 < dialog::kFocusOrder.size(); ++i) {
    setTabOrder(ControlWidget(dialog::kFocusOrder[i]), ControlWidget(dialog::kFocusOrder[i + 1]));
  }
}

RectangleDialog::~RectangleDialog() = default;

QWidget* RectangleDialog::ControlWidget(dialog::Control id) const { return controls_[Index(id)]; }

QLineEdit* RectangleDialog::Edit(dialog::Control id) const {
  return qobject_cast<QLineEdit*>(ControlWidget(id));
}

QPushButton* RectangleDialog::Button(dialog::Control id) const {
  return qobject_cast<QPushButton*>(ControlWidget(id));
}

Integer RectangleDialog::Left() const { return pos().x(); }
Integer RectangleDialog::Top() const { return pos().y(); }
void RectangleDialog::SetPosition(Integer left, Integer top) { move(left, top); }

string RectangleDialog::Edit1Text() const { return FromQt(Edit(dialog::Control::Edit1)->text()); }
string RectangleDialog::Edit2Text() const { return FromQt(Edit(dialog::Control::Edit2)->text()); }
void RectangleDialog::SetEdit1Text(const string& text) {
  SetEditText(dialog::Control::Edit1, text);
}
void RectangleDialog::SetEdit2Text(const string& text) {
  SetEditText(dialog::Control::Edit2, text);
}

void RectangleDialog::SetEditText(dialog::Control id, const string& text) {
  TypedLengthValidator* validator = validators_[id == dialog::Control::Edit1 ? 0 : 1];
  // Admit the whole text first, so that the validator does not refuse it.
  validator->AllowLength(static_cast<qsizetype>(text.size()));
  Edit(id)->setText(ToQt(text));
}

void RectangleDialog::ShowMessage(const string& text) {
  QMessageBox box(QMessageBox::NoIcon, ToQt(dialog::kTitle), ToQt(text), QMessageBox::Ok, this);
  box.setFont(font());
  box.exec();
}

void RectangleDialog::Close() { close(); }

void RectangleDialog::showEvent(QShowEvent* event) {
  // Once, before the window first appears; a restore from the taskbar is no start.
  if (!shown_ && !event->spontaneous()) {
    shown_ = true;
    form_.FormShow();
    QLineEdit* edit1 = Edit(dialog::Control::Edit1);
    edit1->setFocus(Qt::TabFocusReason);
    edit1->selectAll();
  }
  QDialog::showEvent(event);
}

void RectangleDialog::closeEvent(QCloseEvent* event) {
  // Every way of closing ends here: OK, Cancel, the title bar and the window menu.
  form_.FormClose();
  event->accept();
}

void RectangleDialog::keyPressEvent(QKeyEvent* event) {
  // Escape presses the cancel button rather than rejecting the dialog directly,
  // so Cancel runs through TForm1 like a click.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Button(dialog::Control::Button2)->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace qtdialog

}  // namespace jww
