// The form's preview pane, timed as a person meets it (on Qt's offscreen
// platform, the pane at its size in the dialog):
//   - on a drawing of some ten thousand entities, the time from a keystroke's
//     values to the pane showing their picture, for the draw functions of the
//     example tools with a form (the offset copy, numbering circles, moving
//     the selection, concentric rings);
//   - on a large drawing, the longest the dialog's thread is kept from its
//     events while the selection is read and painted and a first picture made
//     or cut.
//
//   preview_bench SMALL_DRAWING LARGE_DRAWING
// Prints one line per figure: "NAME median_ms max_ms" for the keystrokes,
// "large NAME value" for the large drawing.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "exchange/JwwEntities.h"
#include "exchange/JwwRun.h"
#include "exchange/JwwText.h"
#include "exchange/JwwTransform.h"
#include "src/form/qt/QtPreviewPane.h"
#include "support/MyFunc.h"

namespace {

using jww::detail::form::Previewer;
using jww::detail::form::QtPreviewPane;
using jww::detail::form::Texts;
using Clock = std::chrono::steady_clock;

// The examples' draw functions for a value v typed into their first field.
using Draw = std::function<void(TJGdata& jg, double v)>;
const std::vector<std::pair<const char*, Draw>> kTools = {
    {"offset_copy",
     [](TJGdata& jg, double v) {
       jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
       jww::S_EntAllp(jg, jww::Transform::Translation(v, -20));
     }},
    {"move_selection",
     [](TJGdata& jg, double v) { jww::S_EntAllp(jg, jww::Transform::Translation(v, 0)); }},
    {"number_circles",
     [](TJGdata& jg, double v) {
       int n = static_cast<int>(v);
       for (const jww::Entity& e : jww::Entities(jg))
         if (const auto* c = std::get_if<const TJwwEntCircle*>(&e.record))
           jg.S_Text(0, (*c)->cx, (*c)->cy, 1, 0, IntToText(n++));
     }},
    {"rings",
     [](TJGdata& jg, double v) {
       for (int i = 1; i <= 3; ++i) jg.S_Circle(0, 0, v * i);
     }},
};

Previewer::Prepare Reader(const std::string& file) {
  return [name = jww::FromUtf8(file)](TJGdata& scratch) { return StartRun(scratch, name); };
}

Previewer::DrawFor DrawerOf(const Draw& draw) {
  return [draw](TJGdata& jg, const Texts& texts) {
    draw(jg, StrToRealZ(texts[0]));
    return true;
  };
}

// Runs the event loop until done() holds.
void Until(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Keystrokes(const std::string& file, const char* name, const Draw& draw) {
  Previewer previewer(Reader(file), DrawerOf(draw));
  QtPreviewPane pane(previewer, nullptr);
  pane.resize(jww::detail::form::kPaneWidth, jww::detail::form::kPaneHeight);
  pane.show();
  Texts texts{u"10"};
  pane.Show(&texts);
  Until([&] { return pane.Settled(); });
  std::vector<double> times, made;
  for (int k = 0; k < 21; ++k) {
    texts[0] = IntToText(11 + k);  // the next keystroke's value
    const auto start = Clock::now();
    pane.Show(&texts);
    Until([&] { return pane.Settled(); });
    times.push_back(Ms(Clock::now() - start));
    made.push_back(Ms(previewer.LastTime()));
  }
  std::sort(made.begin(), made.end());
  std::sort(times.begin(), times.end());
  std::printf("%s %.1f %.1f %.1f\n", name, times[times.size() / 2], times.back(),
              made[made.size() / 2]);
}

// The longest gap between the turns of the dialog's event loop, from the
// pane's start until it has painted the selection and made (or cut) the
// offset copy's first picture.
void Large(const std::string& file) {
  Previewer previewer(Reader(file), DrawerOf(kTools.front().second));
  QtPreviewPane pane(previewer, nullptr);
  pane.resize(jww::detail::form::kPaneWidth, jww::detail::form::kPaneHeight);
  pane.show();
  Clock::time_point last = Clock::now();
  Clock::duration longest{};
  QTimer beat;
  beat.setInterval(1);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    longest = std::max(longest, now - last);
    last = now;
  });
  beat.start();
  const auto start = Clock::now();
  Texts texts{u"10"};
  pane.Show(&texts);
  Until([&] { return pane.Settled(); });
  const auto settled = Clock::now() - start;
  std::printf("large longest_block_ms %.1f\n", Ms(longest));
  std::printf("large settled_ms %.1f\n", Ms(settled));
  std::printf("large cut %d\n", previewer.Now().note == jww::detail::form::PreviewNote::TooSlow);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: preview_bench SMALL_DRAWING LARGE_DRAWING\n");
    return 2;
  }
  QApplication app(argc, argv);
  for (const auto& [name, draw] : kTools) Keystrokes(argv[1], name, draw);
  Large(argv[2]);
  return 0;
}
