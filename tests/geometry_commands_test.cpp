// Polyline, point, mark, circle, arc and solid lines, with their refusals at the
// tolerance and the reductions of four-point solids.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CommandCases.h"
#include "exchange/JwwGaibu.h"

namespace jww {

// Each case pairs a run of commands with the lines expected from it, in order, so a refused
// command shows up as a missing line.
TEST(GeometryCommands, PointsMarksCirclesArcs) {
  RunCases({
      {"points", [](TJGdata& g) { g.S_Ten(10, 20); }, {u"pt 10 20"}},
      {"mark codes outside -7..11 become -3, a zero factor 1",
       [](TJGdata& g) {
         // Both replacements happen in one call: factor 0 becomes 1 and code 12, just above the
         // range, becomes -3, while the angle 45 passes unchanged.
         g.S_Mark(1, 2, 0, 45, 12);
         g.S_Mark(1, 2, 2, 0, -7);
         g.S_Mark(1, 2, 2, 0, 11);
         g.S_Mark(1, 2, 2, 0, -8);
         g.S_Mark(1, 2, -1e-10, 0, 0);  // just outside the tolerance: kept
         // 9e-11 lies within the tolerance of zero, so it is replaced by 1 just as an exact 0 is;
         // the limit itself, 1e-10, already counts as outside.
         g.S_Mark(1, 2, 9e-11, 0, 0);
       },
       {u"pt 1 2 1 45 -3", u"pt 1 2 2 0 -7", u"pt 1 2 2 0 11", u"pt 1 2 2 0 -3",
        u"pt 1 2 -1E-10 0 0", u"pt 1 2 1 0 0"}},
      {"circles need a radius above the tolerance",
       [](TJGdata& g) {
         // None of these leaves a line: a negative radius is refused, not turned positive, and
         // 5e-11 is too small although it is above zero.
         for (Double r : {0.0, -1.0, 5e-11, -5.0}) g.S_Circle(0, 0, r);
         g.S_Circle(0, 0, 5);
         g.S_Circle(-1.5, 2, 1e-10);
       },
       {u"ci 0 0 5", u"ci -1.5 2 1E-10"}},
      {"arcs need a radius and a flatness, and are passed as they are",
       [](TJGdata& g) {
         g.S_Arc(0, 0, 5, 0, 90, 1, 0);
         g.S_Arc(0, 0, 5, 0, 90, 0, 0);
         // Flatness is tested by magnitude: -1e-11 is refused as zero, while the -1 below is
         // accepted with its sign.
         g.S_Arc(0, 0, 5, 0, 90, -1e-11, 0);
         g.S_Arc(0, 0, 0, 0, 90, 1, 0);
         // The angles are neither normalised nor reordered: 270 and -90 must come out exactly as
         // given.
         g.S_Arc(0, 0, 5, 270, -90, -1, 30);
         g.S_Arc(0, 0, 5, 0, 90, 1e-10, 0);
       },
       {u"ci 0 0 5 0 90 1 0", u"ci 0 0 5 270 -90 -1 30", u"ci 0 0 5 0 90 1E-10 0"}},
  });
}

// Segments are collected by S_PLineSet and written by S_PLine; the number collected decides
// whether the pl and # brackets are written around them.
TEST(GeometryCommands, Polylines) {
  RunCases({
      {"brackets",
       [](TJGdata& g) {
         g.S_PLineStart();
         g.S_PLineEnd();
       },
       {u"pl", u"#"}},
      {"an empty buffer sends nothing",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineReset();
         g.S_PLine();
       },
       {}},
      {"one segment is a plain segment line",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLine();
       },
       {u"0 0 1 0"}},
      {"several segments in brackets, sent again without a reset",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLineSet(1, 1, 0, 0);
         g.S_PLine();
         // Sending does not empty the collection, so the second call repeats the whole bracketed
         // block.
         g.S_PLine();
       },
       {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 0", u"#", u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 0",
        u"#"}},
      {"zero-length segments are skipped inside the brackets",
       [](TJGdata& g) {
         // The brackets depend on the number of segments stored, not on the number written. Two
         // degenerate segments therefore still give an empty pl and # pair, while the single one
         // after the reset gives nothing at all.
         g.S_PLineSet(2, 2, 2, 2);
         g.S_PLineSet(3, 3, 3, 3 + 5e-11);
         g.S_PLine();
         g.S_PLineReset();
         g.S_PLineSet(2, 2, 2, 2);
         g.S_PLine();
       },
       {u"pl", u"#"}},
      {"a later segment adds to the same polyline; a reset starts a new one",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLine();
         // The first segment is still stored, so the next send holds two and switches to brackets,
         // writing 0 0 1 0 a second time.
         g.S_PLineSet(1, 0, 2, 0);
         g.S_PLine();
         g.S_PLineReset();
         g.S_PLineSet(5, 5, 6, 6);
         g.S_PLine();
       },
       {u"0 0 1 0", u"pl", u"0 0 1 0", u"1 0 2 0", u"#", u"5 5 6 6"}},
  });
  // This looks at the stored segments directly. The zero-length one is kept and counted, which
  // shows that degenerate segments are filtered when sent and not when added.
  TJGdata g;
  g.S_PLineSet(2, 2, 2, 2);
  g.S_PLineSet(0, 0, 1, 0);
  ASSERT_EQ(g.t_PLineN, 2);
  // The size check must be an ASSERT, since the element reads below would run past the end of a
  // shorter vector.
  ASSERT_EQ(g.t_PLine.size(), 2u);  // grows by exactly one each time
  EXPECT_EQ(g.t_PLine[0].x1, 2);
  EXPECT_EQ(g.t_PLine[1].x2, 1);
  g.S_PLineReset();
  EXPECT_EQ(g.t_PLineN, 0);
  EXPECT_TRUE(g.t_PLine.empty());
}

TEST(GeometryCommands, StraightSolids) {
  RunCases({
      {"two points must not coincide",
       [](TJGdata& g) {
         g.S_Solid2(0, 0, 0, 5e-11);
         g.S_Solid2(0, 0, 0, 2e-10);
         // The points are exactly 1e-10 apart, which is enough to count as distinct.
         g.S_Solid2(0, 0, -1e-10, 0);
       },
       {u"sl 0 0 0 2E-10", u"sl 0 0 -1E-10 0"}},
      {"three points: no pair may coincide; collinear is fine",
       [](TJGdata& g) {
         // The three refusals cover each pair in turn: P3 on P1, P3 within 5e-11 of P2, and P2 on
         // P1.
         g.S_Solid3(0, 0, 1, 0, 0, 0);
         g.S_Solid3(0, 0, 1, 0, 1, 5e-11);
         g.S_Solid3(0, 0, 0, 0, 1, 1);
         g.S_Solid3(0, 0, 1, 0, 2, 0);
       },
       {u"sl 0 0 1 0 2 0"}},
  });
  // Four points: P1..P4 with the corner pairs that coincide, and the line sent.
  struct Four {
    const char* name;
    // Coordinates in the order x1, y1 to x4, y4, passed to S_Solid4 as they stand.
    Double p[8];
    const char16_t* line;  // nullptr: nothing
  };
  // Coinciding neighbours reduce the solid to three points, while a coinciding diagonal pair, P1
  // with P3 or P2 with P4, refuses it. The three points left must still be distinct: with P1 = P2
  // and P3 = P4, dropping one of the first pair leaves 0 0, 1 1, 1 1, which is refused.
  const Four fours[] = {
      {"distinct", {0, 0, 1, 0, 1, 1, 0, 1}, u"sl 0 0 1 0 1 1 0 1"},
      {"P1 = P2", {0, 0, 0, 0, 1, 0, 1, 1}, u"sl 0 0 1 0 1 1"},
      {"P1 = P2 within the tolerance", {0, 0, 5e-11, 0, 1, 0, 1, 1}, u"sl 0 0 1 0 1 1"},
      {"P1 = P3", {0, 0, 1, 0, 0, 0, 0, 1}, nullptr},
      {"P4 = P1", {0, 0, 1, 0, 1, 1, 0, 0}, u"sl 0 0 1 0 1 1"},
      {"P3 = P2", {0, 0, 1, 0, 1, 0, 0, 1}, u"sl 0 0 1 0 0 1"},
      {"P4 = P2", {0, 0, 1, 0, 1, 1, 1, 0}, nullptr},
      {"P4 = P3", {0, 0, 1, 0, 1, 1, 1, 1}, u"sl 0 0 1 0 1 1"},
      {"P1 = P2 and P3 = P4", {0, 0, 0, 0, 1, 1, 1, 1}, nullptr},
      {"P1 = P2 = P3", {0, 0, 0, 0, 0, 0, 1, 1}, nullptr},
      // The first test decides: P1 = P2 goes to three points before P4 = P2 is seen.
      {"P1 = P2 = P4", {0, 0, 0, 0, 1, 0, 0, 0}, nullptr},
      {"P2 = P3 = P4", {0, 0, 1, 0, 1, 0, 1, 0}, nullptr},
      {"just outside the tolerance", {0, 0, 1e-10, 0, 1, 0, 1, 1}, u"sl 0 0 1E-10 0 1 0 1 1"},
  };
  for (const auto& f : fours) {
    SCOPED_TRACE(f.name);
    TJGdata g;
    g.S_Init();
    g.S_Solid4(f.p[0], f.p[1], f.p[2], f.p[3], f.p[4], f.p[5], f.p[6], f.p[7]);
    std::vector<std::u16string> want;
    // A null line leaves the list empty, so the comparison then demands that nothing at all was
    // written.
    if (f.line) want.emplace_back(f.line);
    EXPECT_EQ(Entries(g), want);
  }
}

TEST(GeometryCommands, CircularSolids) {
  RunCases({
      {"circular solids: codes 100, 5, 0 and -1",
       [](TJGdata& g) {
         // Codes 1 and 101 sit next to accepted values and are refused, so the accepted codes are
         // separate values and not a range.
         for (Integer cod : {100, 5, 0, -1, 1, 101}) g.S_SolidC(1, 2, 3, 1, 0, 0, 360, cod);
       },
       {u"sc 1 2 3 1 0 0 360 100", u"sc 1 2 3 1 0 0 360 5", u"sc 1 2 3 1 0 0 360 0",
        u"sc 1 2 3 1 0 0 360 -1"}},
      {"the second kind: codes 100 and 0",
       [](TJGdata& g) {
         // Codes 5 and -1, which S_SolidC accepts, are refused here.
         for (Integer cod : {100, 0, 5, -1}) g.S_SolidD(1, 2, 3, 0.5, 10, 20, 30, cod);
       },
       {u"se 1 2 3 0.5 10 20 30 100", u"se 1 2 3 0.5 10 20 30 0"}},
      {"radius and flatness",
       [](TJGdata& g) {
         g.S_SolidC(0, 0, 5e-11, 1, 0, 0, 360, 0);
         g.S_SolidC(0, 0, -3, 1, 0, 0, 360, 0);
         g.S_SolidC(0, 0, 3, -1e-11, 0, 0, 360, 0);
         g.S_SolidD(0, 0, 0, 1, 0, 0, 360, 0);
         g.S_SolidD(0, 0, 3, 0, 0, 0, 360, 0);
         g.S_SolidC(0, 0, 3, -2, 45, 0, 90, 0);  // passed as it is
       },
       {u"sc 0 0 3 -2 45 0 90 0"}},
      {"inner radius strictly between 0 and the radius",
       [](TJGdata& g) {
         g.S_SolidO(0, 0, 10, 1, 0, 0, 360, 10);
         // An inner radius within the tolerance of the outer one counts as equal to it, so 10 -
         // 5e-11 is refused like 10 itself.
         g.S_SolidO(0, 0, 10, 1, 0, 0, 360, 10 - 5e-11);
         g.S_SolidO(0, 0, 10, 1, 0, 0, 360, 9);
         g.S_SolidO(0, 0, 10, 0, 0, 0, 360, 9);
         g.S_SolidO(0, 0, 10, 1, 0, 0, 360, 0);
         g.S_SolidO(0, 0, 10, 1, 0, 0, 360, -1);
         // The outer radius is just large enough, but the inner 5e-11 is within the tolerance of
         // both 0 and the outer radius, so no ring is left.
         g.S_SolidO(0, 0, 1e-10, 1, 0, 0, 360, 5e-11);
         g.S_SolidG(0, 0, 10, 1, 0, 0, 360, 10);
         g.S_SolidG(0, 0, 10, 1, 0, 0, 360, 11);
         g.S_SolidG(0, 0, 10, -1, 5, 6, 7, 2.5);
         g.S_SolidG(0, 0, 10, 1e-11, 5, 6, 7, 2.5);
       },
       {u"so 0 0 10 1 0 0 360 9", u"sg 0 0 10 -1 5 6 7 2.5"}},
  });
}

// An infinity or NaN has no text that reads back as it: the command writes
// nothing, in whichever argument it comes. A finite line after each shows the
// buffer still takes commands.
TEST(GeometryCommands, NonFiniteNumbersWriteNothing) {
  const Double kInf = std::numeric_limits<Double>::infinity();
  // Each entry puts the value in one argument and keeps the others acceptable, so a refusal can
  // come from that value alone. An infinite radius in S_SolidG, for instance, is still larger than
  // the inner radius 1, so the range test would not stop it.
  const std::vector<std::function<void(TJGdata&, Double)>> commands = {
      [](TJGdata& g, Double v) { g.S_Line(v, 0, 1, 1); },
      [](TJGdata& g, Double v) { g.S_Line(0, 0, 1, v); },
      [](TJGdata& g, Double v) { g.S_Ten(0, v); },
      [](TJGdata& g, Double v) { g.S_Mark(0, 0, v, 0, 1); },
      [](TJGdata& g, Double v) { g.S_Mark(0, 0, 1, v, 1); },
      [](TJGdata& g, Double v) { g.S_Circle(0, 0, v); },
      [](TJGdata& g, Double v) { g.S_Circle(v, 0, 1); },
      [](TJGdata& g, Double v) { g.S_Arc(0, 0, 1, v, 90, 1, 0); },
      [](TJGdata& g, Double v) { g.S_Arc(0, 0, 1, 0, 90, v, 0); },
      [](TJGdata& g, Double v) { g.S_Solid2(0, 0, v, 1); },
      [](TJGdata& g, Double v) { g.S_Solid3(0, 0, 1, 0, 1, v); },
      [](TJGdata& g, Double v) { g.S_Solid4(0, 0, 1, 0, 1, 1, v, 1); },
      [](TJGdata& g, Double v) { g.S_SolidC(0, 0, 1, 1, 0, 0, v, 0); },
      [](TJGdata& g, Double v) { g.S_SolidD(0, 0, 1, 1, v, 0, 90, 0); },
      [](TJGdata& g, Double v) { g.S_SolidO(0, 0, 2, 1, 0, 0, 90, v); },
      [](TJGdata& g, Double v) { g.S_SolidG(0, 0, v, 1, 0, 0, 90, 1); },
      [](TJGdata& g, Double v) { g.S_Text(1, 0, 0, v, 0, u"abc"); },
      [](TJGdata& g, Double v) { g.S_Dim(0, 0, v, 0, 0, 0, 1, 0, u""); },
      [](TJGdata& g, Double v) { g.S_Dim(0, 0, 1, 0, 0, v, 1, 0, u"5"); },
      [](TJGdata& g, Double v) { g.S_Mjs(0, 1, v, 0, 1, 0); },
  };
  // NaN needs its own pass because every ordering comparison with it is false, so a test that
  // refuses on "less than the tolerance" would let it through.
  for (const Double v : {kInf, -kInf, std::numeric_limits<Double>::quiet_NaN()}) {
    for (std::size_t k = 0; k < commands.size(); ++k) {
      // The commands have no names, so the trace gives their index in the list above, counted from
      // 0.
      SCOPED_TRACE("command " + std::to_string(k) + " with " + std::to_string(v));
      TJGdata g;
      g.S_Init();
      commands[k](g, v);
      g.S_Line(0, 0, 1, 1);
      EXPECT_EQ(Entries(g), std::vector<std::u16string>{u"0 0 1 1"});
    }
  }
  // A length beyond the largest double has no measure: its finite ends are
  // written with an empty text; a text of the caller's own stands as it is.
  RunCases({
      {"overflowing length",
       [](TJGdata& g) {
         // The difference in x is 2e308, beyond the largest double of about 1.8e308, so the length
         // becomes infinite although both ends are finite.
         g.S_Dim(-1e308, 0, 1e308, 0, 0, 0, 1, 0, u"");
         g.S_Dim(-1e308, 0, 1e308, 0, 0, 0, 1, 0, u"far");
         // Here each difference is finite by itself and only the diagonal, about 2.5e308,
         // overflows. The text of one space comes out empty. The coordinates are cut to 15 digits,
         // because rounding up to 1.79769313486232E308 would exceed the largest double.
         g.S_Dim(1.7976931348623157e308, -26, 9e-11, 1.7976931348623157e308, -994.3, 298531.6,
                 66.5, 455, u" ");
       },
       {u"msg", u"-1E308 0 1E308 0", u"cs 0 0 1 0 \"", u"", u"msg", u"-1E308 0 1E308 0",
        u"cs 0 0 1 0 \"", u"far", u"msg", u"1.79769313486231E308 -26 9E-11 1.79769313486231E308",
        u"cs -994.3 298531.6 66.5 455 \"", u""}},
      {"a segment of a polyline that is no number is dropped as a degenerate one",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         // Only this segment is lost: its neighbours are still written, inside the brackets.
         g.S_PLineSet(1, 0, std::numeric_limits<Double>::infinity(), 1);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLine();
       },
       {u"pl", u"0 0 1 0", u"1 0 1 1", u"#"}},
      {"the largest doubles are written toward zero, as a number read back",
       [](TJGdata& g) { g.S_Line(0, 0, 1.7976931348623157e308, 1); },
       {u"0 0 1.79769313486231E308 1"}},
  });
}

}  // namespace jww
