// The extents of records and of a selection. Expected boxes are worked out by
// hand (circles' arcs across every quadrant boundary, ellipses turned by quarter
// turns) or, for tilted partial ellipses, by sampling the ellipse densely: a
// reference that shares nothing with the library's turning points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "exchange/JwwExtents.h"
#include "exchange/JwwTransform.h"
#include "src/exchange/JwwProbe.h"

namespace {

using jww::BoundingBox;

constexpr double kHalfRoot3 = 0.86602540378443865;

void ExpectBox(const BoundingBox& got, double x1, double y1, double x2, double y2,
               double tolerance = 1e-12) {
  ASSERT_FALSE(got.Empty());
  EXPECT_NEAR(got.x1, x1, tolerance);
  EXPECT_NEAR(got.y1, y1, tolerance);
  EXPECT_NEAR(got.x2, x2, tolerance);
  EXPECT_NEAR(got.y2, y2, tolerance);
}

TJwwEntArc Arc(double cx, double cy, double r, double sa, double ea, double he = 1,
               double ka = 0) {
  TJwwEntArc a{};
  a.cx = cx, a.cy = cy, a.cr = r, a.sa = sa, a.ea = ea, a.he = he, a.ka = ka;
  return a;
}

TEST(Extents, CircularArcsAcrossEveryQuadrantBoundary) {
  // Radius 10 about (1, 2); s = 10 sin 30 = 5, c = 10 cos 30 = 8.66...
  const double c = 10 * kHalfRoot3;
  const struct {
    double sa, ea;
    double x1, y1, x2, y2;  // relative to the centre
  } cases[] = {
      {30, 60, 5, 5, c, c},           // inside the first quadrant: its ends only
      {60, 120, -5, c, 5, 10},        // across 90
      {150, 210, -10, -5, -c, 5},     // across 180
      {240, 300, -5, -10, 5, -c},     // across 270
      {330, 30, c, -5, 10, 5},        // across 0 (360)
      {-30, 30, c, -5, 10, 5},        // the same with a negative start
      {60, 300, -10, -10, 5, 10},     // across 90, 180 and 270
      {150, 30, -10, -10, 10, 5},     // across 180, 270 and 0
      {0, 90, 0, 0, 10, 10},          // from one boundary to the next
      {90, 90, -10, -10, 10, 10},     // equal angles: the whole circle
      {720 + 60, 120, -5, c, 5, 10},  // angles beyond a turn
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.sa << " to " << k.ea);
    ExpectBox(jww::Bounds(Arc(1, 2, 10, k.sa, k.ea)), 1 + k.x1, 2 + k.y1, 1 + k.x2, 2 + k.y2);
  }
}

TEST(Extents, EllipsesTurnedByQuarterTurns) {
  // Major radius 4, minor 2 (he 0.5). Turned by 90 degrees the major axis is
  // vertical: the ellipse's angle t lies at (-2 sin t, 4 cos t).
  ExpectBox(jww::Bounds(Arc(0, 0, 4, 0, 0, 0.5, 0)), -4, -2, 4, 2);
  ExpectBox(jww::Bounds(Arc(0, 0, 4, 0, 0, 0.5, 90)), -2, -4, 2, 4);
  ExpectBox(jww::Bounds(Arc(0, 0, 4, 0, 90, 0.5, 90)), -2, 0, 0, 4);     // t 0..90
  ExpectBox(jww::Bounds(Arc(0, 0, 4, 45, 135, 0.5, 0)), -std::sqrt(8), std::sqrt(2),
            std::sqrt(8), 2);  // across its top at t = 90
}

// The box of an elliptic arc by sampling it at a million angles.
BoundingBox Sampled(const TJwwEntArc& a, double sweep) {
  BoundingBox box;
  const double pi = std::numbers::pi, tilt = a.ka * pi / 180;
  for (int k = 0; k <= 1000000; ++k) {
    const double t = (a.sa + sweep * k / 1000000) * pi / 180;
    const double u = a.cr * std::cos(t), v = a.cr * a.he * std::sin(t);
    box.Add(a.cx + u * std::cos(tilt) - v * std::sin(tilt),
            a.cy + u * std::sin(tilt) + v * std::cos(tilt));
  }
  return box;
}

TEST(Extents, TiltedPartialEllipsesHoldTheirTrueExtremes) {
  const struct {
    TJwwEntArc arc;
    double sweep;
  } cases[] = {
      {Arc(3, -1, 5, 10, 170, 0.4, 30), 160},  // over its top, turned
      {Arc(0, 0, 5, 200, 20, 0.3, -65), 180},  // across two quadrant boundaries
      {Arc(0, 0, 2, 300, 60, 0.7, 135), 120},
      {Arc(10, 10, 3, 0, 0, 0.25, 17), 360},   // the whole ellipse
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arc.sa << " to " << c.arc.ea << " tilt " << c.arc.ka);
    const BoundingBox want = Sampled(c.arc, c.sweep);
    ExpectBox(jww::Bounds(c.arc), want.x1, want.y1, want.x2, want.y2, 1e-9);
  }
  // The whole ellipse also by its closed form: half-widths sqrt(a²cos² + b²sin²).
  const double a = 2, b = 1, s = std::sqrt(0.5);
  const double half = std::sqrt(a * a * s * s + b * b * s * s);
  ExpectBox(jww::Bounds(Arc(0, 0, 2, 0, 0, 0.5, 45)), -half, -half, half, half);
}

TEST(Extents, EveryOtherKind) {
  ExpectBox(jww::Bounds(TJwwEntLine{{}, 0, 5, -1, 2, 7}), 2, -1, 5, 7);
  ExpectBox(jww::Bounds(TJwwEntCircle{{}, 1, 1, 2}), -1, -1, 3, 3);
  ExpectBox(jww::Bounds(TJwwEntPnt{{}, 4, 5}), 4, 5, 4, 5);
  ExpectBox(jww::Bounds(TJwwEntMark{{}, -3, 2, 10, 45, 1}), -3, 2, -3, 2);
  ExpectBox(jww::Bounds(TJwwEntBlk{{}, 300, 250, u"X"}), 300, 250, 300, 250);
  ExpectBox(jww::Bounds(TJwwEntSld2{{}, 0, 5, 1, 0, 3}), 0, 1, 5, 3);
  ExpectBox(jww::Bounds(TJwwEntSld3{{}, 0, 0, 0, 4, 1, 2, 5}), 0, 0, 4, 5);
  ExpectBox(jww::Bounds(TJwwEntSld4{{}, 0, 0, 0, 4, 0, 4, 3, -1, 3}), -1, 0, 4, 3);
  // Circular solids, radius 10 about the origin from 0 through 90 degrees: a
  // sector holds the centre, the part cut off by the chord does not; a band
  // of inner radius 4 from 90 through 90 holds its inner arc's end (0, 4)...
  TJwwEntSldC quarter{};
  quarter.cr = 10, quarter.he = 1, quarter.sa = 0, quarter.da = 90;
  ExpectBox(jww::Bounds(quarter, 12), 0, 0, 10, 10);
  quarter.sa = 30, quarter.da = 30;
  const double c = 10 * kHalfRoot3;
  ExpectBox(jww::Bounds(quarter, 12), 0, 0, c, c);
  ExpectBox(jww::Bounds(quarter, 13), 5, 5, c, c);
  quarter.da = -30;  // clockwise: from 0 to 30
  ExpectBox(jww::Bounds(quarter, 13), c, 0, 10, 5);
  quarter.da = 0;  // the whole circle
  ExpectBox(jww::Bounds(quarter, 12), -10, -10, 10, 10);
  TJwwEntSldD band{};
  band.cr = 10, band.he = 1, band.sa = 90, band.da = 90, band.ri = 4;
  ExpectBox(jww::Bounds(band), -10, 0, 0, 10);
  band.sa = 30, band.da = 30;  // ...and its inner arc's near corner
  ExpectBox(jww::Bounds(band), 2, 2, c, c);
}

TEST(Extents, TextsByTheirBoxAndDimensionsByLineAndText) {
  TJwwEntText text{};
  text.mw = 4, text.mh = 3, text.md = 1;
  text.x1 = 10, text.y1 = 20, text.x2 = 0, text.y2 = 1;  // upwards
  text.st = u"AB";  // two half-width characters: 2 + 1 + 2 = 5 long
  ExpectBox(jww::Bounds(text), 7, 20, 10, 25);
  TJwwEntDim dim{};
  dim.lin = TJwwEntLine{{}, 0, 0, 0, 30, 0};
  dim.txt = text;
  dim.txt.x2 = 1, dim.txt.y2 = 0;  // along the x axis: 10..15, 20..23
  ExpectBox(jww::Bounds(dim), 0, 0, 30, 23);
}

TEST(Extents, OfTheSelection) {
  TJGdata jg;
  EXPECT_TRUE(jww::Extents(jg).Empty());
  for (const char16_t* line : {u"ci 0 0 1", u"5 5 7 -3", u"BL 300 250 X", u"pt 1e999 0"})
    jww::TJGdataProbe::ReadTempLine(jg, line);
  ExpectBox(jww::Extents(jg), -1, -3, 300, 250);  // the point beyond the doubles left out
}

}  // namespace
