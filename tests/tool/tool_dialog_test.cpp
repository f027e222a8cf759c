// The rectangle dialog in-process: what OK, Cancel and closing leave in the
// exchange file and the memory file, the size checks and their messages, typing
// limits, keys and focus. Every case runs in a directory of its own that stands
// for the program's directory.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "src/platform/Platform.h"
#include "tool/DialogLayout.h"
#include "tool/qt/RectangleDialog.h"

namespace jww {

using qtdialog::RectangleDialog;

namespace {

// Passes the length along, so the view need not end in a zero.
QString Q(std::u16string_view s) { return QString::fromUtf16(s.data(), s.size()); }

// Ends every line, the last included, and puts the mark once in front: {"a", "b"} gives
// "a\r\nb\r\n".
QByteArray Crlf(const QStringList& lines, const QByteArray& mark = {}) {
  QByteArray out = mark;
  for (const QString& l : lines) out += l.toUtf8() + "\r\n";
  return out;
}

// The UTF-8 byte-order mark.
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// A file that cannot be opened gives "<missing>", which no comparison takes for an empty file and
// which reads plainly in a failure report.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

// The checks return from this helper only: a failed write marks the case as failed, but the caller
// carries on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

// TOOL_TEST_DATA has to be a string literal, as it is joined to the slash at compile time.
QByteArray Fixture(const QString& name) {
  return ReadAll(QStringLiteral(TOOL_TEST_DATA "/") + name);
}

// The lines the host finds after OK with the sample's attributes (group 0, layer 1,
// colour 2, line type 1, width 0) and a rectangle of w by h as the host reads it.
QStringList SampleOk(const QString& w, const QString& h, bool widthLine = true) {
  QStringList lines = {"lg0", "ly1", "lc2", "lt1"};
  if (widthLine) lines << "lw0";
  // The sides run round from the origin, each starting where the one before ended. For 100 by 50:
  // "0 0 100 0", "100 0 100 50", "100 50 0 50", "0 50 0 0".
  lines << QString("0 0 %1 0").arg(w) << QString("%1 0 %1 %2").arg(w, h)
        << QString("%1 %2 0 %2").arg(w, h) << QString("0 %1 0 0").arg(h);
  return lines;
}

// What a message box looked like while it was up. With no box, shown stays false and the rest
// stays empty.
struct SeenBox {
  bool shown = false;
  QString title, text;
  int buttons = 0;
};

// A modal message box blocks the caller, so it is read and dismissed from a timer.
void DismissNextMessageBox(SeenBox* seen) {
  // On the heap because the timer has to outlive this call: the box appears only after the caller
  // goes on to click. The SeenBox is written later too, so it must still exist when the box comes.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No box yet: look again at the next tick.
    if (!box) return;
    seen->shown = true;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->buttons = static_cast<int>(box->buttons().size());
    // Ends the box's own event loop, so the caller's blocked click can return. Everything wanted
    // from the box is read before this.
    box->button(QMessageBox::Ok)->click();
    timer->stop();
    // Not a plain delete: this lambda belongs to the timer and is still running.
    timer->deleteLater();
  });
  timer->start();
}

}  // namespace

// QtTest runs each private slot as a case, once per row of its "_data" slot where it has one, with
// init() before and cleanup() after each run. Cases that need an exchange or memory file put it in
// place before Open(), as the host or an earlier run would have done.
class ToolDialogTest : public QObject {
  Q_OBJECT

 private:
  // Replaced by init() for every run; the old directory and its files go with the old object.
  std::unique_ptr<QTemporaryDir> dir_;
  // Only a path: the cases need no program file there, just its directory and its name.
  QString program_;

  QString Path(const QString& name) const { return dir_->filePath(name); }
  QString TempFile() const { return Path("JWC_TEMP.TXT"); }
  // Holds only while the program path is the one set by init(); memoryFileName sets others and
  // builds its own path.
  QString DatFile() const { return Path("rectangle.dat"); }

  // Opens the dialog the way the program does; the caller owns it.
  std::unique_ptr<RectangleDialog> Open() {
    // Shown without a loop of its own, so the case goes on at once and drives the dialog itself.
    auto d = std::make_unique<RectangleDialog>();
    d->show();
    return d;
  }
  QLineEdit* Edit(RectangleDialog& d, dialog::Control c) { return d.Edit(c); }
  QPushButton* Button(RectangleDialog& d, dialog::Control c) { return d.Button(c); }

 private slots:
  // Cases close their only window again and again; by default Qt would take the last one closing
  // as a request to quit, with cases still to run.
  void initTestCase() { qApp->setQuitOnLastWindowClosed(false); }

  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    program_ = Path("rectangle");
    // Must come before Open(), since the dialog finds its files from this path.
    platform::SetProgramFilePathForTesting(program_.toStdU16String());
  }

  // Runs after failed cases as well.
  void cleanup() { platform::SetProgramFilePathForTesting(u""); }

  // OK writes the host's current attributes and the four sides, in the encoding
  // the exchange file came in.
  void okWritesRectangle_data() {
    // The name of a file in the test data, or empty for a run without an exchange file.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ansi file") << "host_cp932.txt"
                               << "100"
                               << "50" << Crlf(SampleOk("100", "50"));
    QTest::newRow("utf-8 file keeps its mark") << "host_utf8_bom.txt"
                                               << "100"
                                               << "50" << Crlf(SampleOk("100", "50"), kUtf8Mark);
    QTest::newRow("no width line") << "host_no_width.txt"
                                   << "100"
                                   << "50" << Crlf(SampleOk("100", "50", false));
    // Sizes are written as numbers, not as typed: "1e3" comes out as 1000.
    QTest::newRow("fraction and exponent") << "host_cp932.txt"
                                           << "12.5"
                                           << "1e3" << Crlf(SampleOk("12.5", "1000"));
    // Blanks in front are accepted, while the trailing one in rejectedSize is not; the zero in
    // front is dropped.
    QTest::newRow("leading blanks and zero") << "host_cp932.txt"
                                             << "  7"
                                             << "050" << Crlf(SampleOk("7", "50"));
    // The limit itself is still accepted: 1e-10 passes here and 9e-11 fails in rejectedSize.
    // Either case of the exponent is read, and a capital E is written.
    QTest::newRow("smallest size") << "host_cp932.txt"
                                   << "1e-10"
                                   << "1E-10" << Crlf(SampleOk("1E-10", "1E-10"));
    // OK creates the file. Layer and colour differ from the sample's, and there is no width line.
    QTest::newRow("no exchange file: defaults")
        << ""
        << "100"
        << "50"
        << Crlf({"lg0", "ly0", "lc1", "lt1", "0 0 100 0", "100 0 100 50", "100 50 0 50",
                 "0 50 0 0"});
  }
  void okWritesRectangle() {
    QFETCH(QString, fixture);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QByteArray, expected);
    if (!fixture.isEmpty()) WriteAll(TempFile(), Fixture(fixture));
    auto d = Open();
    Edit(*d, dialog::Control::Edit1)->setText(width);
    Edit(*d, dialog::Control::Edit2)->setText(height);
    QTest::mouseClick(Button(*d, dialog::Control::Button1), Qt::LeftButton);
    QVERIFY(!d->isVisible());
    // Compared byte for byte, so the order of the lines, their ends and the mark all count.
    QCOMPARE(ReadAll(TempFile()), expected);
  }

  // A size below the tolerance beeps, names the first bad size and keeps the dialog
  // open with the texts as typed; closing afterwards still writes nothing.
  void rejectedSize_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    const QString w = Q(dialog::kWidthMessage), h = Q(dialog::kHeightMessage);
    // Both sizes are bad, and the width is the one named: it is checked first.
    QTest::newRow("both empty") << ""
                                << "" << w;
    QTest::newRow("zero width") << "0"
                                << "5" << w;
    QTest::newRow("negative height") << "10"
                                     << "-3" << h;
    QTest::newRow("not a number") << "abc"
                                  << "5" << w;
    // 9e-11 is positive but less than 1e-10, the smallest size accepted.
    QTest::newRow("just below tolerance") << "9e-11"
                                          << "5" << w;
    QTest::newRow("height below tolerance") << "5"
                                            << "9e-11" << h;
    QTest::newRow("trailing blank") << "7 "
                                    << "5" << w;
    QTest::newRow("comma separator") << "2,5"
                                     << "5" << w;
    // Beyond the range of a double, which ends near 1.8e308; it is refused, not taken as infinity.
    QTest::newRow("too large for a real") << "5"
                                          << "1e400" << h;
  }
  void rejectedSize() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    const QByteArray host = Fixture("host_cp932.txt");
    WriteAll(TempFile(), host);
    auto d = Open();
    Edit(*d, dialog::Control::Edit1)->setText(width);
    Edit(*d, dialog::Control::Edit2)->setText(height);
    SeenBox seen;
    // Has to be armed before the click, which does not return until the box is dismissed.
    DismissNextMessageBox(&seen);
    QTest::mouseClick(Button(*d, dialog::Control::Button1), Qt::LeftButton);
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.title, Q(dialog::kTitle));
    // OK is the only button offered.
    QCOMPARE(seen.buttons, 1);
    QVERIFY(d->isVisible());
    QCOMPARE(Edit(*d, dialog::Control::Edit1)->text(), width);
    QCOMPARE(Edit(*d, dialog::Control::Edit2)->text(), height);
    d->close();
    // Neither the refused OK nor the close has changed a byte.
    QCOMPARE(ReadAll(TempFile()), host);
  }

  // Every way out: the two buttons by click, key and accelerator, and the window's
  // own close. Only OK rewrites the exchange file; each one saves the memory file.
  void waysToClose_data() {
    // The name picks one of the actions in waysToClose(); a new row needs its own branch there, or
    // the dialog stays open and the case fails.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("writes");
    QTest::newRow("OK clicked") << "click ok" << true;
    QTest::newRow("Enter in an edit box") << "enter" << true;
    QTest::newRow("Alt+Y") << "alt+y" << true;
    QTest::newRow("Cancel clicked") << "click cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("Alt+N") << "alt+n" << false;
    QTest::newRow("window closed") << "close" << false;
  }
  void waysToClose() {
    QFETCH(QString, how);
    QFETCH(bool, writes);
    const QByteArray host = Fixture("host_cp932.txt");
    WriteAll(TempFile(), host);
    auto d = Open();
    // Focus and the Alt accelerators work only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    // A place other than the default 50, 50, so the saved position can only come from this move.
    d->move(321, 123);
    QLineEdit* edit1 = Edit(*d, dialog::Control::Edit1);
    QLineEdit* edit2 = Edit(*d, dialog::Control::Edit2);
    QTest::keyClicks(edit1, "100");
    edit2->setFocus();
    QTest::keyClicks(edit2, "50");
    if (how == "click ok") QTest::mouseClick(Button(*d, dialog::Control::Button1), Qt::LeftButton);
    if (how == "enter") QTest::keyClick(edit2, Qt::Key_Return);
    if (how == "alt+y") QTest::keyClick(edit2, Qt::Key_Y, Qt::AltModifier);
    if (how == "click cancel")
      QTest::mouseClick(Button(*d, dialog::Control::Button2), Qt::LeftButton);
    if (how == "escape") QTest::keyClick(edit2, Qt::Key_Escape);
    if (how == "alt+n") QTest::keyClick(edit2, Qt::Key_N, Qt::AltModifier);
    if (how == "close") d->close();
    // Lets events flow until the dialog is gone, for ways that do not close it within the call.
    QTRY_VERIFY(!d->isVisible());
    QCOMPARE(ReadAll(TempFile()), writes ? Crlf(SampleOk("100", "50")) : host);
    // Four lines: x, y, then the two texts. The file is new here and gets the UTF-8 mark.
    QCOMPARE(ReadAll(DatFile()), Crlf({"321", "123", "100", "50"}, kUtf8Mark));
  }

  // The memory file is read in any of its encodings and line ends; missing or
  // short files leave the defaults for what they lack.
  void memoryFileRestored_data() {
    QTest::addColumn<QByteArray>("content");  // "<none>": no memory file
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::newRow("none") << QByteArray("<none>") << QPoint(50, 50) << ""
                          << "";
    // An empty file gives the same result as none at all.
    QTest::newRow("empty") << QByteArray() << QPoint(50, 50) << ""
                           << "";
    QTest::newRow("utf-8 with mark")
        << Crlf({"300", "200", "12.5", "7"}, kUtf8Mark) << QPoint(300, 200) << "12.5"
        << "7";
    // A line that is there but not a number counts as 0; the default 50 is only for a missing
    // line, as in "one line only".
    QTest::newRow("first line not a number")
        << Crlf({"abc", "120"}, kUtf8Mark) << QPoint(0, 120) << ""
        << "";
    QTest::newRow("two lines only") << Crlf({"10", "20"}) << QPoint(10, 20) << ""
                                    << "";
    QTest::newRow("one line only") << QByteArray("77") << QPoint(77, 50) << ""
                                   << "";
    QTest::newRow("12 characters shown whole")
        << Crlf({"10", "20", "123456789012", "5"}, kUtf8Mark) << QPoint(10, 20) << "123456789012"
        << "5";
    // Each kind of line end counts once, CR LF together as one: the lines are 11, 22, 33 and 44.
    QTest::newRow("lone LF and CR, last line open")
        << QByteArray("11\n22\r33\r\n44") << QPoint(11, 22) << "33"
        << "44";
    QTest::newRow("lines after the fourth ignored")
        << Crlf({"1", "2", "3", "4", "5"}) << QPoint(1, 2) << "3"
        << "4";
    // The length is given because the bytes contain zeros, which would end a plain string early.
    // The literal is split so that a digit after "\0" is not read as part of an octal escape. The
    // lines are 60, 7 and 寸.
    QTest::newRow("utf-16 little-endian") << QByteArray(
                                                 "\xFF\xFE"
                                                 "6\0"
                                                 "0\0\r\0\n\0"
                                                 "7\0\r\0\n\0"
                                                 "\xF8\x5B\r\0\n\0",
                                                 22)
                                          << QPoint(60, 7) << QString::fromUtf16(u"寸") << "";
    // The lines are 9, 8 and 12, the last without a line end.
    QTest::newRow("utf-16 big-endian") << QByteArray(
                                              "\xFE\xFF"
                                              "\0"
                                              "9\0\r\0\n"
                                              "\0"
                                              "8\0\r\0\n"
                                              "\0"
                                              "1\0"
                                              "2",
                                              18)
                                       << QPoint(9, 8) << "12"
                                       << "";
    QTest::newRow("no mark: ansi code page")
        << QByteArray("5\r\n6\r\n\x90\xa1\x96\x40\r\n")  // CP932 for 寸法
        << QPoint(5, 6) << QString::fromUtf16(u"寸法") << "";
  }
  void memoryFileRestored() {
    QFETCH(QByteArray, content);
    QFETCH(QPoint, pos);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    // The file is read when the dialog opens, so it has to be there first.
    if (content != "<none>") WriteAll(DatFile(), content);
    auto d = Open();
    QCOMPARE(d->pos(), pos);
    QCOMPARE(Edit(*d, dialog::Control::Edit1)->text(), text1);
    QCOMPARE(Edit(*d, dialog::Control::Edit2)->text(), text2);
  }

  // What Cancel stores comes back unchanged at the next start, a restored text
  // longer than the typing limit included.
  void memoryFileRoundTrip() {
    WriteAll(DatFile(), Crlf({"10", "20", "123456789012", "x"}, kUtf8Mark));
    {
      auto d = Open();
      // Left of the screen's origin: the minus sign has to survive the file too.
      d->move(-15, 640);
      // Full-width digits: the text is stored as it stands, without being read as a number.
      Edit(*d, dialog::Control::Edit2)->setText(QString::fromUtf16(u"４５"));
      QTest::mouseClick(Button(*d, dialog::Control::Button2), Qt::LeftButton);
    }
    QCOMPARE(ReadAll(DatFile()),
             Crlf({"-15", "640", "123456789012", QString::fromUtf16(u"４５")}, kUtf8Mark));
    auto d = Open();
    QCOMPARE(d->pos(), QPoint(-15, 640));
    QCOMPARE(Edit(*d, dialog::Control::Edit1)->text(), "123456789012");
  }

  // The memory file takes the program's name with ".dat" for its extension.
  void memoryFileName_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("datFile");
    QTest::newRow("extension replaced") << "rect.exe"
                                        << "rect.dat";
    QTest::newRow("no extension") << "rectangle"
                                  << "rectangle.dat";
    // Replacing from the last dot of the whole path would give "v1.dat" here.
    QTest::newRow("dot only in the directory") << "v1.2/rectangle"
                                               << "v1.2/rectangle.dat";
  }
  void memoryFileName() {
    QFETCH(QString, program);
    QFETCH(QString, datFile);
    QVERIFY(QDir(dir_->path()).mkpath("v1.2"));
    // Takes the place of the path from init(), before the dialog asks for it.
    platform::SetProgramFilePathForTesting(Path(program).toStdU16String());
    auto d = Open();
    d->close();
    QVERIFY(QFile::exists(Path(datFile)));
    const QDir beside = QFileInfo(Path(datFile)).dir();
    // The memory file must be the only ".dat" there, so a second one under another name fails the
    // case.
    QCOMPARE(beside.entryList({"*.dat"}, QDir::Files), QStringList{QFileInfo(datFile).fileName()});
  }

  // Eight characters can be typed; a longer restored text stays whole but cannot
  // grow; a pasted line break is refused.
  void typingLimit() {
    WriteAll(DatFile(), Crlf({"10", "20", "123456789012", ""}, kUtf8Mark));
    auto d = Open();
    QLineEdit* edit1 = Edit(*d, dialog::Control::Edit1);
    QLineEdit* edit2 = Edit(*d, dialog::Control::Edit2);
    // Puts the cursor at the end with nothing selected; otherwise the typing could replace the
    // text instead of adding to it.
    edit1->end(false);
    QTest::keyClicks(edit1, "34");
    QCOMPARE(edit1->text(), "123456789012");
    // Leaves eleven characters, still over eight, so the "9" that follows is refused as well.
    QTest::keyClick(edit1, Qt::Key_Backspace);
    QTest::keyClicks(edit1, "9");
    QCOMPARE(edit1->text(), "12345678901");
    QTest::keyClicks(edit2, "1234567890");
    QCOMPARE(edit2->text(), "12345678");
    edit2->clear();
    // The whole insertion is dropped: neither "1" nor "12" is left.
    edit2->insert("1\r\n2");
    QCOMPARE(edit2->text(), "");
  }

  // Edit1 has the focus at open; Tab walks Edit1, Edit2, Button1, Button2 and back.
  void focusOrder() {
    auto d = Open();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    QCOMPARE(QApplication::focusWidget(), d->ControlWidget(dialog::Control::Edit1));
    // Runs up to the size itself, so that the last Tab, taken modulo the size, has to land on
    // entry 0 again.
    for (std::size_t i = 1; i <= dialog::kFocusOrder.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(),
               d->ControlWidget(dialog::kFocusOrder[i % dialog::kFocusOrder.size()]));
    }
  }

  // The window and every control as the layout table gives them.
  void layout() {
    auto d = Open();
    QCOMPARE(d->windowTitle(), Q(dialog::kTitle));
    QCOMPARE(d->size(), QSize(dialog::kClientWidth, dialog::kClientHeight));
    // Equal limits mean the window cannot be resized.
    QCOMPARE(d->minimumSize(), d->maximumSize());
    QVERIFY(!(d->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(d->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(d->palette().color(QPalette::Window), QColor(192, 220, 192));
    QCOMPARE(d->font().pixelSize(), 13);
    QCOMPARE(d->font().families().value(0), "Tahoma");
    for (const dialog::ControlSpec& c : dialog::kControls) {
      QWidget* w = d->ControlWidget(c.id);
      QVERIFY(w);
      // A control's geometry is relative to its parent, so the position checked below means
      // something only with the right parent.
      QCOMPARE(w->parentWidget(),
               dialog::OnDialog(c) ? static_cast<QWidget*>(d.get()) : d->ControlWidget(c.parent));
      QCOMPARE(w->geometry(), QRect(c.x, c.y, c.width, c.height));
      // Stays empty for an edit box, whose text in the table must then be empty too.
      QString text;
      if (auto* b = qobject_cast<QPushButton*>(w)) text = b->text();
      if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
      if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
      QCOMPARE(text, Q(c.text));
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // No input method in the edit boxes: keys go in directly.
        QVERIFY(!e->testAttribute(Qt::WA_InputMethodEnabled));
      }
    }
    // Enter in an edit box presses the default button, which waysToClose relies on.
    QVERIFY(Button(*d, dialog::Control::Button1)->isDefault());
  }
};

}  // namespace jww

// Supplies main() with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_MAIN(jww::ToolDialogTest)
#include "tool_dialog_test.moc"
