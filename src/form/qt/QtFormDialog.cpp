// The form on Qt Widgets: the widgets at the places the shared layout gives
// them, measured by their own size hints, so the dialog follows the desktop's
// fonts and DPI. OK goes through the shared checks; Escape and the close button
// reject the dialog, which is Cancel. The drawing's reading is waited for
// without blocking: its end is posted to the dialog, which then enables OK.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <cstdlib>
#include <memory>
#include <string>

#include "form/qt/JwwQtText.h"
#include "src/form/FormDialog.h"
#include "src/form/qt/QtPreviewPane.h"
#include "support/ToolServices.h"

namespace jww::detail::form {

namespace {

using qt::FromQt;
using qt::ToQt;

Box BoxOf(const QRect& r) { return Box{r.x(), r.y(), r.width(), r.height()}; }
Box SizeOf(const QWidget* w) {
  if (!w) return Box{};
  const QSize s = w->sizeHint();
  return Box{0, 0, s.width(), s.height()};
}
QRect RectOf(const Box& b) { return QRect(b.x, b.y, b.width, b.height); }

// The form's message box: its title, a warning icon and the dialog's own OK.
void Warn(QWidget* parent, std::u16string_view title, std::u16string_view message) {
  QMessageBox box(QMessageBox::Warning, ToQt(title), ToQt(message), QMessageBox::NoButton, parent);
  box.addButton(ToQt(kOkCaption), QMessageBox::AcceptRole);
  box.exec();
}

class FormDialog : public QDialog {
 public:
  FormDialog(const Form::Declaration& declared, const DialogState& state, const QScreen* screen)
      : declaration_(declared), state_(state), rows_(new QWidget(this)) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ToQt(declared.title));
    for (std::size_t i = 0; i < declared.fields.size(); ++i)
      AddRow(declared.fields[i], state.texts[i]);
    ok_ = new QPushButton(ToQt(kOkCaption), this);
    cancel_ = new QPushButton(ToQt(kCancelCaption), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &FormDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &FormDialog::reject);
    if (state.preview) pane_ = new QtPreviewPane(*state.preview, this);
    Place(screen);
    Preview();
    if (state.reading) {
      ok_->setEnabled(false);
      // Told on the reading's thread: handed on to this one's event loop.
      state.reading->WhenDone([this] {
        QMetaObject::invokeMethod(
            this, [this] { Read(); }, Qt::QueuedConnection);
      });
    }
  }
  ~FormDialog() override {
    if (state_.reading) state_.reading->Forget();
  }
  FormDialog(const FormDialog&) = delete;
  FormDialog& operator=(const FormDialog&) = delete;

  Texts Values() const {
    Texts texts;
    for (QWidget* w : fields_) {
      if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        texts.push_back(FromQt(edit->text()));
      } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        texts.push_back(FromQt(combo->currentText()));
      } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        texts.emplace_back(box->isChecked() ? kChecked : kUnchecked);
      }
    }
    return texts;
  }

  void MoveTo(const std::optional<Position>& remembered) {
    std::vector<Box> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
      screens.push_back(BoxOf(primary->availableGeometry()));
    for (QScreen* s : QGuiApplication::screens())
      if (s != QGuiApplication::primaryScreen()) screens.push_back(BoxOf(s->availableGeometry()));
    const Position p = Placement(Box{0, 0, width(), height()}, remembered, screens);
    move(p.left, p.top);
  }

  Position Where() const { return Position{pos().x(), pos().y()}; }

  void accept() override {
    if (!ok_->isEnabled()) return;  // the drawing is not read (or could not be)
    const auto rejection = FirstRejection(declaration_, Values(), Drawing());
    if (!rejection) {
      QDialog::accept();
      return;
    }
    MessageBeep();
    Warn(this, declaration_.title, rejection->message);
    QWidget* field = fields_[rejection->field];
    if (scroll_) scroll_->ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    if (!fields_.empty()) {
      fields_.front()->setFocus(Qt::TabFocusReason);
      if (auto* edit = qobject_cast<QLineEdit*>(fields_.front())) edit->selectAll();
    }
  }

 private:
  const TJGdata* Drawing() const { return state_.reading ? &state_.reading->Drawing() : nullptr; }

  // The pane follows the values as they stand: their picture while they are
  // acceptable, the last one paled while one is not. The drawing's checks
  // join in once it is read.
  void Preview() {
    if (!pane_) return;
    const Texts texts = Values();
    const bool read = !state_.reading || state_.reading->Done();
    pane_->Show(FirstRejection(declaration_, texts, read ? Drawing() : nullptr) ? nullptr : &texts);
  }

  // The drawing is read: the fields that wait for it take its values, unless
  // typed into meanwhile, and OK is enabled; a drawing that could not be read
  // is told, and only Cancel is left.
  void Read() {
    const Reading& reading = *state_.reading;
    if (!reading.Failure().empty()) {
      MessageBeep();
      Warn(this, declaration_.title,
           u"図面を読めませんでした。\n" + FromQt(QString::fromStdString(reading.Failure())));
      return;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      auto* edit = qobject_cast<QLineEdit*>(fields_[i]);
      if (!edit || !state_.awaiting[i] || edit->isModified()) continue;
      edit->setText(ToQt(DrawingText(declaration_.fields[i], reading.Drawing())));
      if (edit->hasFocus()) edit->selectAll();
    }
    ok_->setEnabled(true);
    Preview();  // with the drawing's checks now
  }

  void AddRow(const Field& field, const std::u16string& text) {
    QLabel* label = nullptr;
    QWidget* control = nullptr;
    switch (field.kind) {
      case FieldKind::Real:
      case FieldKind::Integer:
      case FieldKind::Text: {
        auto* edit = new QLineEdit(ToQt(text), rows_);
        // Numbers are typed in plain digits: no input method while editing them.
        if (field.kind != FieldKind::Text) edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        connect(edit, &QLineEdit::textChanged, this, &FormDialog::Preview);
        control = edit;
        break;
      }
      case FieldKind::Choice: {
        auto* combo = new QComboBox(rows_);
        for (const std::u16string& item : field.items) combo->addItem(ToQt(item));
        combo->setCurrentText(ToQt(text));
        connect(combo, &QComboBox::currentIndexChanged, this, &FormDialog::Preview);
        control = combo;
        break;
      }
      case FieldKind::CheckBox: {
        // The check box carries its label itself; "&" is shown, not a mnemonic.
        auto* box = new QCheckBox(ToQt(field.label).replace(u'&', QStringLiteral("&&")), rows_);
        box->setChecked(text == kChecked);
        connect(box, &QCheckBox::toggled, this, &FormDialog::Preview);
        control = box;
        break;
      }
    }
    if (field.kind != FieldKind::CheckBox && !field.label.empty())
      label = new QLabel(ToQt(field.label), rows_);
    labels_.push_back(label);
    fields_.push_back(control);
    units_.push_back(field.unit.empty() ? nullptr : new QLabel(ToQt(field.unit), rows_));
  }

  // The rows and the buttons where the shared layout puts them; the rows in a
  // view that scrolls when the form is taller than what the screen leaves.
  void Place(const QScreen* screen) {
    NaturalSizes sizes;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      sizes.labels.push_back(SizeOf(labels_[i]));
      sizes.fields.push_back(SizeOf(fields_[i]));
      sizes.units.push_back(SizeOf(units_[i]));
    }
    sizes.ok = SizeOf(ok_);
    sizes.cancel = SizeOf(cancel_);
    sizes.margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    sizes.gap = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    if (sizes.gap < 0) sizes.gap = sizes.margin / 2;
    if (screen) {
      const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                        2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
      sizes.mostHeight = screen->availableGeometry().height() - frame;
    }
    sizes.scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    Layout layout = LayOut(sizes);
    const int viewWidth = layout.width;  // the rows' view, without the pane
    if (pane_) {
      const double scale = logicalDpiY() / 96.0;  // as the fonts grow with the desktop's DPI
      pane_->setGeometry(RectOf(AddPane(layout, static_cast<int>(kPaneWidth * scale),
                                        static_cast<int>(kPaneHeight * scale), sizes.margin)));
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (labels_[i]) labels_[i]->setGeometry(RectOf(layout.labels[i]));
      fields_[i]->setGeometry(RectOf(layout.fields[i]));
      if (units_[i]) units_[i]->setGeometry(RectOf(layout.units[i]));
    }
    rows_->resize(viewWidth - (layout.scrolls ? sizes.scrollBar : 0), layout.rowsHeight);
    if (layout.scrolls) {
      scroll_ = new QScrollArea(this);
      scroll_->setFrameShape(QFrame::NoFrame);
      scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      scroll_->setWidget(rows_);
      scroll_->setGeometry(0, 0, viewWidth, layout.viewHeight);
    }
    ok_->setGeometry(RectOf(layout.ok));
    cancel_->setGeometry(RectOf(layout.cancel));
    setFixedSize(layout.width, layout.height);
    // Tab follows the rows, then OK and Cancel.
    QWidget* previous = nullptr;
    for (QWidget* w : fields_) {
      if (previous) setTabOrder(previous, w);
      previous = w;
    }
    if (previous) setTabOrder(previous, ok_);
    setTabOrder(ok_, cancel_);
  }

  const Form::Declaration& declaration_;
  const DialogState& state_;
  QWidget* rows_;                  // the labels, fields and units
  QScrollArea* scroll_ = nullptr;  // their view, when they scroll
  std::vector<QLabel*> labels_, units_;
  std::vector<QWidget*> fields_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QtPreviewPane* pane_ = nullptr;
};

// The application a dialog needs: the program's own when it has one, else one
// made for the time of the dialog.
// Its name is the program's, so the desktop tells each tool's windows apart
// (X11's window class comes from it).
std::unique_ptr<QApplication> ApplicationIfNone() {
  if (QCoreApplication::instance()) return nullptr;
  static std::string name;
  const std::u16string program = ProgramFile();
  name = program.empty() ? "form"
                         : TextToUtf8(std::u16string_view(program).substr(FileNameStart(program)));
  static int argc = 1;
  static char* argv[] = {nullptr, nullptr};
  argv[0] = name.data();
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

std::optional<std::string> HeadlessAnswers() {
  const char* answers = std::getenv(kFormAnswersVariable);
  if (!answers) return std::nullopt;
  return answers;
}

bool DisplayAvailable(std::string& why) {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
  why = std::string("no display (DISPLAY is not set): the form needs one, or its answers in ") +
        kFormAnswersVariable + " (e.g. " + kFormAnswersVariable + "=ok)";
  return false;
}

DialogEnd ShowDialog(const Form::Declaration& declared, DialogState& state, std::string& why) {
  const auto app = ApplicationIfNone();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    why = "the program's Qt application is no QApplication: a dialog needs one";
    return DialogEnd::Failed;
  }
  FormDialog dialog(declared, state, QGuiApplication::primaryScreen());
  dialog.MoveTo(state.position);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  state.position = dialog.Where();
  if (accepted) state.texts = dialog.Values();
  return accepted ? DialogEnd::Accepted : DialogEnd::Cancelled;
}

bool ShowMessage(const Form::Declaration& declared, std::u16string_view message) {
  const auto app = ApplicationIfNone();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  Warn(nullptr, declared.title, message);
  return true;
}

}  // namespace jww::detail::form
