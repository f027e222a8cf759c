// The preview pane's pictures without a display: what the previewer makes of
// the values it is shown, and what it says when a draw function cancels,
// fails, or takes longer than the bound.
#include "src/form/Preview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "src/exchange/JwwProbe.h"

namespace jww::detail::form {

namespace {

using namespace std::chrono_literals;

// The selection: one segment from (0, 0) to (100, 0).
bool ReadSelection(TJGdata& scratch) {
  TJGdataProbe::ReadTempLine(scratch, u"0 0 100 0");
  scratch.S_Init();
  return true;
}

// Draws a circle of the radius typed; "cancel", "throw" and "slow" act so.
bool DrawCircle(TJGdata& jg, const Texts& texts) {
  if (texts[0] == u"cancel") return false;
  if (texts[0] == u"throw") throw std::runtime_error("the tool failed");
  if (texts[0] == u"slow") std::this_thread::sleep_for(kPreviewBound + 300ms);
  jg.S_Circle(0, 0, StrToRealZ(texts[0]));
  return true;
}

// The frame once it passes done, or the last one after a few seconds.
Previewer::Frame Await(const Previewer& p, bool (*done)(const Previewer::Frame&)) {
  Previewer::Frame f = p.Now();
  for (auto until = std::chrono::steady_clock::now() + 5s;
       !done(f) && std::chrono::steady_clock::now() < until; f = p.Now())
    std::this_thread::sleep_for(5ms);
  return f;
}

bool Drawn(const Previewer::Frame& f) { return f.current; }
bool Settled(const Previewer::Frame& f) {
  return f.note != PreviewNote::Reading && f.note != PreviewNote::Drawing;
}

double Radius(const Previewer::Frame& f) {
  EXPECT_TRUE(f.tool);
  if (!f.tool || f.tool->prims.size() != 1) return -1;
  EXPECT_EQ(f.tool->prims[0].shape, scene::Shape::Ellipse);
  return f.tool->prims[0].size;
}

TEST(Preview, TheSelectionOnceAndThePictureOfTheValuesShown) {
  Previewer p(ReadSelection, DrawCircle);
  const Texts five{u"5"};
  p.Show(&five);
  const Previewer::Frame f = Await(p, Drawn);
  ASSERT_TRUE(f.selection);
  ASSERT_EQ(f.selection->prims.size(), 1u);
  EXPECT_EQ(f.selection->prims[0].shape, scene::Shape::Polyline);
  EXPECT_EQ(Radius(f), 5);
  EXPECT_EQ(f.note, PreviewNote::None);
  // The box covers both the circle and the selection's segment, for the pane's view.
  EXPECT_EQ(f.tool->box.x0, -5);
  EXPECT_EQ(f.selection->box.x1, 100);

  const Texts seven{u"7"};
  p.Show(&seven);
  EXPECT_EQ(
      Radius(Await(
          p, [](const Previewer::Frame& g) { return g.current && g.tool->prims[0].size == 7; })),
      7);
}

TEST(Preview, InvalidValuesKeepTheLastPictureNoLongerCurrent) {
  Previewer p(ReadSelection, DrawCircle);
  const Texts five{u"5"};
  p.Show(&five);
  const Previewer::Frame drawn = Await(p, Drawn);
  p.Show(nullptr);
  const Previewer::Frame f = p.Now();
  EXPECT_FALSE(f.current);
  EXPECT_EQ(f.tool, drawn.tool);  // the same picture, which the pane pales
}

// What the pane says for a draw that cancels, fails or is too slow: the last
// picture stays, not current.
TEST(Preview, DrawsThatGiveNoPicture) {
  const struct {
    const char16_t* value;
    PreviewNote note;
  } cases[] = {{u"cancel", PreviewNote::Cancelled},
               {u"throw", PreviewNote::Failed},
               {u"slow", PreviewNote::TooSlow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.note));
    Previewer p(ReadSelection, DrawCircle);
    const Texts five{u"5"};
    p.Show(&five);
    const Previewer::Frame drawn = Await(p, Drawn);
    const Texts value{c.value};
    p.Show(&value);
    if (c.note == PreviewNote::TooSlow) {
      // Said while the draw still runs past the bound.
      std::this_thread::sleep_for(kPreviewBound + 100ms);
      EXPECT_EQ(p.Now().note, PreviewNote::TooSlow);
    }
    const Previewer::Frame f = Await(
        p, [](const Previewer::Frame& g) { return Settled(g) && g.note != PreviewNote::None; });
    EXPECT_EQ(f.note, c.note);
    EXPECT_FALSE(f.current);
    EXPECT_EQ(f.tool, drawn.tool);
  }
}

TEST(Preview, ADrawingThatCannotBeReadGivesNoPicture) {
  Previewer p([](TJGdata&) { return false; }, DrawCircle);
  const Texts five{u"5"};
  p.Show(&five);
  const Previewer::Frame f = Await(p, Settled);
  EXPECT_EQ(f.note, PreviewNote::ReadFailed);
  EXPECT_FALSE(f.selection);
  EXPECT_FALSE(f.tool);
}

}  // namespace

}  // namespace jww::detail::form
