// The form's Qt dialog in-process while the drawing is read beside it: OK waits
// for the reading (Enter does nothing until then), the fields of the drawing
// take its values unless typed into, a reading that fails is told and leaves
// only Cancel. The reading is held back by the test, so nothing here depends
// on how fast a file reads.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <future>
#include <string>

#include "src/form/FormDialog.h"

namespace jww {

namespace f = detail::form;

namespace {

// Two fields of the drawing, its number of entities and the x of its last
// line's end, and one of its own.
Form::Declaration Declared() {
  Form::Declaration declared;
  declared.title = u"選択";
  f::Field count;
  count.kind = f::FieldKind::Integer;
  count.key = "count";
  count.label = u"数：";
  count.fromDrawing = [](const TJGdata& jg) { return IntToText(jg.EntN); };
  f::Field x = count;
  x.kind = f::FieldKind::Real;
  x.key = "x";
  x.fromDrawing = [](const TJGdata& jg) { return RealToText(jg.EntLine[0].x2); };
  f::Field own;
  own.kind = f::FieldKind::Real;
  own.key = "own";
  own.initial = u"5";
  declared.fields = {count, x, own};
  return declared;
}

QPushButton* Button(QWidget* dialog, const char16_t* caption) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf16(caption)) return b;
  return nullptr;
}

// The form's window among the top-level ones (its message boxes aside).
QWidget* FormWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w)) return w;
  return nullptr;
}

QLineEdit* Edit(QWidget* dialog, int row) {
  const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
  return row < edits.size() ? edits[row] : nullptr;
}

// Waits, events flowing, until done() holds or five seconds have passed.
template <class Done>
bool Eventually(Done done) {
  QDeadlineTimer deadline(5000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

}  // namespace

class FormDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void OkWaitsForTheDrawingWhoseValuesFillTheFields() {
    const Form::Declaration declared = Declared();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TJGdata jg;
    f::Reading reading(jg, [released](TJGdata& drawing) {
      released.wait();
      drawing.A_Line(0, 0, 40, 0);
      drawing.A_Line(0, 10, 42.5, 10);
      return std::string();
    });
    f::DialogState state;
    state.texts = {u"", u"", u"5"};
    state.reading = &reading;
    state.awaiting = {true, true, false};
    bool okBefore = true, openAfterEnter = false, okAfter = false;
    QString count, x;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = FormWindow();
      QPushButton* ok = dialog ? Button(dialog, u"ＯＫ (&Y)") : nullptr;
      if (!ok) return;
      okBefore = ok->isEnabled();
      QTest::keyClick(dialog, Qt::Key_Return);  // nothing until the drawing is read
      openAfterEnter = dialog->isVisible();
      QTest::keyClicks(Edit(dialog, 1), "7");  // typed: kept over the drawing's value
      release.set_value();
      okAfter = Eventually([&] { return ok->isEnabled(); });
      count = Edit(dialog, 0)->text();
      x = Edit(dialog, 1)->text();
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    std::string why;
    const f::DialogEnd end = f::ShowDialog(declared, state, why);
    QVERIFY(!okBefore);
    QVERIFY(openAfterEnter);
    QVERIFY(okAfter);
    QCOMPARE(count, QStringLiteral("2"));
    QCOMPARE(x, QStringLiteral("7"));
    QCOMPARE(end, f::DialogEnd::Accepted);
    QCOMPARE(state.texts, (f::Texts{u"2", u"7", u"5"}));
  }

  void ADrawingThatCannotBeReadIsToldAndLeavesOnlyCancel() {
    const Form::Declaration declared = Declared();
    TJGdata jg;
    f::Reading reading(jg, [](TJGdata&) { return std::string("JWC_TEMP.TXT: cannot be decoded"); });
    f::DialogState state;
    state.texts = {u"", u"", u"5"};
    state.reading = &reading;
    state.awaiting = {true, true, false};
    QString told;
    bool okAfter = true;
    // The message box runs a loop of its own: a timer, which fires there too,
    // looks for it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* dialog = FormWindow();
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      poll.stop();
      told = box->text();
      if (!Button(box, u"ＯＫ (&Y)")) told += " (without the dialog's OK caption)";
      if (box->icon() != QMessageBox::Warning) told += " (without a warning icon)";
      box->accept();
      QTimer::singleShot(0, [&, dialog] {
        okAfter = Button(dialog, u"ＯＫ (&Y)")->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Escape);
      });
    });
    poll.start(10);
    std::string why;
    QCOMPARE(f::ShowDialog(declared, state, why), f::DialogEnd::Cancelled);
    QCOMPARE(told, QString::fromUtf16(u"図面を読めませんでした。\nJWC_TEMP.TXT: cannot be decoded"));
    QVERIFY(!okAfter);
  }
};

}  // namespace jww

QTEST_MAIN(jww::FormDialogTest)
#include "form_dialog_test.moc"
