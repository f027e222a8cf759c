// How long a form's dialog takes to appear while the drawing is read beside
// it, and how long until its OK is enabled (the drawing read): one run, from
// the start of the reading, on Qt's offscreen platform.
//
//   dialog_time FILE      prints "SHOWN_MS READY_MS"
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>

#include "src/form/FormDialog.h"
#include "src/platform/Platform.h"

namespace {

namespace f = jww::detail::form;
using Clock = std::chrono::steady_clock;

// Notes when the form's dialog is first shown.
class ShowWatch : public QObject {
 public:
  explicit ShowWatch(Clock::time_point start) : start_(start) {}
  double shown = -1;
  QDialog* dialog = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && shown < 0 && qobject_cast<QDialog*>(o)) {
      shown = Since(start_);
      dialog = static_cast<QDialog*>(o);
    }
    return false;
  }

 public:
  static double Since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  }

 private:
  Clock::time_point start_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dialog_time FILE\n");
    return 2;
  }
  jww::string file;
  if (!jww::platform::Utf8Decode(argv[1], file)) return 2;
  QApplication app(argc, argv);
  jww::Form::Declaration declared;
  declared.title = u"bench";
  f::Field count;
  count.kind = f::FieldKind::Integer;
  count.key = "count";
  count.label = u"数：";
  count.fromDrawing = [](const TJGdata& jg) { return jww::IntToText(jg.EntN); };
  declared.fields = {count};

  const Clock::time_point start = Clock::now();
  ShowWatch watch(start);
  app.installEventFilter(&watch);
  TJGdata jg;
  f::Reading reading(jg, file);
  f::DialogState state;
  state.texts = {u""};
  state.reading = &reading;
  state.awaiting = {true};
  double ready = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!watch.dialog) return;
    for (QPushButton* b : watch.dialog->findChildren<QPushButton*>()) {
      if (b->isDefault() && b->isEnabled()) {
        ready = ShowWatch::Since(start);
        poll.stop();
        watch.dialog->reject();
      }
    }
  });
  poll.start(1);
  std::string why;
  f::ShowDialog(declared, state, why);
  std::printf("%.1f %.1f\n", watch.shown, ready);
  return watch.shown >= 0 && ready >= 0 ? 0 : 1;
}
