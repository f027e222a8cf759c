// Transforms of the plane and of every kind of record, checked against geometry
// worked out by hand (and, for ellipses, against points sampled on the curve),
// the property checks (a transform then its inverse, a mirror twice), and the
// re-emission through a transform against the plain re-emission of the drawing
// moved by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LibrarySupport.h"
#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwTransform.h"
#include "src/platform/Platform.h"

namespace jww {

namespace {


constexpr double kEps = 1e-9;
const double kC30 = std::sqrt(3.0) / 2, kS30 = 0.5;  // cos and sin of 30 degrees

// Angles compared modulo a full turn.
double AngleGap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

#define EXPECT_PT(x, y, ex, ey) \
  do {                          \
    EXPECT_NEAR(x, ex, kEps);   \
    EXPECT_NEAR(y, ey, kEps);   \
  } while (0)
#define EXPECT_ANGLE(a, e) EXPECT_LT(AngleGap(a, e), kEps) << (a) << " vs " << (e)

// The transforms of the tables, each with its effect on a point worked out by hand.
struct Named {
  const char* name;
  Transform t;
  std::function<void(double&, double&)> by_hand;
};
std::vector<Named> PointCases() {
  return {
      {"move by (10, -5)", Transform::Translation(10, -5),
       [](double& x, double& y) { x += 10, y -= 5; }},
      {"quarter turn about (1, 1)", Transform::Rotation(90, 1, 1),
       [](double& x, double& y) {
         const double nx = 2 - y;
         y = x, x = nx;
       }},
      {"30 degrees about the origin", Transform::Rotation(30),
       [](double& x, double& y) {
         const double nx = kC30 * x - kS30 * y;
         y = kS30 * x + kC30 * y, x = nx;
       }},
      {"twice about (1, 0)", Transform::Scaling(2, 1, 0),
       [](double& x, double& y) { x = 2 * x - 1, y = 2 * y; }},
      {"minus twice about the origin", Transform::Scaling(-2),
       [](double& x, double& y) { x = -2 * x, y = -2 * y; }},
      {"mirror in the y axis", Transform::Mirror(0, -3, 0, 7), [](double& x, double&) { x = -x; }},
      {"mirror in y = 2", Transform::Mirror(5, 2, 0, 2), [](double&, double& y) { y = 4 - y; }},
      {"mirror in y = x", Transform::Mirror(0, 0, 3, 3),
       [](double& x, double& y) { std::swap(x, y); }},
      {"mirror in x + y = 2", Transform::Mirror(2, 0, 0, 2),
       [](double& x, double& y) {
         const double nx = 2 - y;
         y = 2 - x, x = nx;
       }},
      {"quarter turn, then move by (3, 0)",
       Transform::Rotation(90).Then(Transform::Translation(3, 0)),
       [](double& x, double& y) {
         const double nx = 3 - y;
         y = x, x = nx;
       }},
      {"mirror in the y axis, then a quarter turn",
       Transform::Mirror(0, 0, 0, 1).Then(Transform::Rotation(90)),
       [](double& x, double& y) {  // (-x, y) turned: (-y, -x)
         const double nx = -y;
         y = -x, x = nx;
       }},
  };
}

TEST(Transform, PointsLandWhereTheGeometrySays) {
  const std::vector<std::pair<double, double>> points = {{0, 0}, {1, 2}, {-3, 0.5}, {1e3, -7}};
  for (const Named& c : PointCases()) {
    for (auto [x, y] : points) {
      double ex = x, ey = y;
      c.by_hand(ex, ey);
      double gx = x, gy = y;
      c.t.Point(gx, gy);
      EXPECT_NEAR(gx, ex, kEps) << c.name << " at " << x << ", " << y;
      EXPECT_NEAR(gy, ey, kEps) << c.name << " at " << x << ", " << y;
    }
  }
}

TEST(Transform, QuarterTurnsAndAxisMirrorsAreExact) {
  double x = 10, y = 0;
  Transform::Rotation(90).Point(x, y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 10.0);
  x = 3, y = 4;
  Transform::Rotation(-270).Then(Transform::Rotation(180)).Point(x, y);  // -90 in all
  EXPECT_EQ(x, 4.0);
  EXPECT_EQ(y, -3.0);
  x = 3, y = 4;
  Transform::Mirror(0, 0, 0, 1).Point(x, y);
  EXPECT_EQ(x, -3.0);
  EXPECT_EQ(y, 4.0);
  EXPECT_TRUE(Transform::Rotation(270).KeepsAxes());
  EXPECT_FALSE(Transform::Rotation(30).KeepsAxes());
}

TEST(Transform, FactorTurnAndMirrorOfCompositions) {
  const Transform t =
      Transform::Scaling(3).Then(Transform::Rotation(30)).Then(Transform::Mirror(0, 0, 1, 0));
  EXPECT_DOUBLE_EQ(t.Factor(), 3);
  EXPECT_TRUE(t.Mirrors());
  EXPECT_ANGLE(t.Turn(), -30);  // F R(30) = R(-30) F
  EXPECT_FALSE(t.Then(Transform::Mirror(0, 0, 0, 1)).Mirrors());
  EXPECT_ANGLE(Transform::Rotation(-90).Turn(), -90);
  EXPECT_ANGLE(Transform::Rotation(540).Turn(), 180);
}

TEST(Transform, AnInfiniteTurnGivesNoNumbersRatherThanAnyAngle) {
  double x = 1, y = 0;
  Transform::Rotation(INFINITY).Point(x, y);
  EXPECT_TRUE(std::isnan(x));
  EXPECT_TRUE(std::isnan(y));
}

TEST(Transform, CoincidentMirrorPointsGiveTheIdentity) {
  double x = 3, y = 4;
  Transform::Mirror(1, 1, 1 + 1e-11, 1).Point(x, y);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(y, 4.0);
}

// ---- Every kind, by hand --------------------------------------------------------------

const Transform kQuarter = Transform::Rotation(90, 1, 1);  // (x, y) -> (2 - y, x)
const Transform kTwice = Transform::Scaling(2, 1, 0);      // (x, y) -> (2x - 1, 2y)
const Transform kMirrorY = Transform::Mirror(0, 0, 0, 1);  // (x, y) -> (-x, y)
const Transform kMirrorX = Transform::Mirror(0, 2, 5, 2);  // (x, y) -> (x, 4 - y)
const Transform kMove = Transform::Translation(10, -5);

TEST(TransformKinds, LineAndPolylineSegment) {
  TJwwEntLine l{};
  l.att.Col = 5;
  l.CrvNo = 3;
  l.x1 = 1, l.y1 = 2, l.x2 = 3, l.y2 = 4;
  struct Case {
    const Transform& t;
    double x1, y1, x2, y2;
  } cases[] = {{kMove, 11, -3, 13, -1},
               {kQuarter, 0, 1, -2, 3},
               {kTwice, 1, 4, 5, 8},
               {kMirrorY, -1, 2, -3, 4},
               {kMirrorX, 1, 2, 3, 0}};
  for (const Case& c : cases) {
    const TJwwEntLine r = c.t.Apply(l);
    EXPECT_PT(r.x1, r.y1, c.x1, c.y1);
    EXPECT_PT(r.x2, r.y2, c.x2, c.y2);
    EXPECT_EQ(r.CrvNo, 3);  // the polyline stays one
    EXPECT_EQ(r.att.Col, 5);
  }
}

TEST(TransformKinds, CircleAndPointAndBlock) {
  TJwwEntCircle ci{};
  ci.cx = 1, ci.cy = 2, ci.cr = 3;
  TJwwEntPnt pt{};
  pt.px = 1, pt.py = 2;
  TJwwEntBlk bl{};
  bl.px = 1, bl.py = 2, bl.nam = u"扉";
  struct Case {
    const Transform& t;
    double x, y, r;
  } cases[] = {{kMove, 11, -3, 3}, {kQuarter, 0, 1, 3}, {kTwice, 1, 4, 6}, {kMirrorY, -1, 2, 3}};
  for (const Case& c : cases) {
    const TJwwEntCircle rc = c.t.Apply(ci);
    EXPECT_PT(rc.cx, rc.cy, c.x, c.y);
    EXPECT_NEAR(rc.cr, c.r, kEps);
    const TJwwEntPnt rp = c.t.Apply(pt);
    EXPECT_PT(rp.px, rp.py, c.x, c.y);
    const TJwwEntBlk rb = c.t.Apply(bl);
    EXPECT_PT(rb.px, rb.py, c.x, c.y);
    EXPECT_EQ(rb.nam, u"扉");
  }
}

// The point of an ellipse at parameter t (degrees), as the arc line means it:
// radius r along the major axis, r * he along the minor one, tilted by ka.
std::pair<double, double> OnEllipse(double cx, double cy, double r, double he, double ka,
                                    double t) {
  const double k = M_PI / 180;
  const double u = r * std::cos(t * k), v = r * he * std::sin(t * k);
  return {cx + u * std::cos(ka * k) - v * std::sin(ka * k),
          cy + u * std::sin(ka * k) + v * std::cos(ka * k)};
}

TEST(TransformKinds, ArcKeepsItsFlatteningTiltAndSweep) {
  TJwwEntArc a{};
  a.cx = 1, a.cy = 2, a.cr = 3, a.sa = 10, a.ea = 80, a.he = 0.5, a.ka = 20;
  struct Case {
    const Transform& t;
    double cx, cy, cr, sa, ea, ka;
  } cases[] = {
      {kMove, 11, -3, 3, 10, 80, 20},
      {kQuarter, 0, 1, 3, 10, 80, 110},
      {kTwice, 1, 4, 6, 10, 80, 20},
      {kMirrorY, -1, 2, 3, -80, -10, 160},  // mirrored: the sweep runs back
      {kMirrorX, 1, 2, 3, -80, -10, -20},
  };
  for (const Case& c : cases) {
    const TJwwEntArc r = c.t.Apply(a);
    EXPECT_PT(r.cx, r.cy, c.cx, c.cy);
    EXPECT_NEAR(r.cr, c.cr, kEps);
    EXPECT_NEAR(r.sa, c.sa, kEps);
    EXPECT_NEAR(r.ea, c.ea, kEps);
    EXPECT_ANGLE(r.ka, c.ka);
    EXPECT_EQ(r.he, 0.5);
  }
}

// Independently of the table: the image of every point of the arc lies on the
// transformed arc, the start going to the end when mirrored.
TEST(TransformKinds, ArcPointsMapOntoTheTransformedArc) {
  TJwwEntArc a{};
  a.cx = -2, a.cy = 5, a.cr = 4, a.sa = 30, a.ea = 200, a.he = 0.4, a.ka = 35;
  for (const Named& c : PointCases()) {
    const TJwwEntArc r = c.t.Apply(a);
    for (double f = 0; f <= 1; f += 0.125) {
      const double t = a.sa + f * (a.ea - a.sa);
      auto [x, y] = OnEllipse(a.cx, a.cy, a.cr, a.he, a.ka, t);
      c.by_hand(x, y);
      // Mirrored, the parameter runs backwards: the start maps to the new end.
      const double t2 = c.t.Mirrors() ? r.ea - f * (r.ea - r.sa) : r.sa + f * (r.ea - r.sa);
      const auto [ex, ey] = OnEllipse(r.cx, r.cy, r.cr, r.he, r.ka, t2);
      EXPECT_NEAR(x, ex, 1e-9) << c.name << " at " << f;
      EXPECT_NEAR(y, ey, 1e-9) << c.name << " at " << f;
    }
  }
}

TEST(TransformKinds, CircularSolidsKeepTheirSweep) {
  TJwwEntSldC sc{};
  sc.cx = 1, sc.cy = 2, sc.cr = 3, sc.he = 0.5, sc.ka = 20, sc.sa = 10, sc.da = 60, sc.fl = 5;
  TJwwEntSldD so{};
  so.cx = 1, so.cy = 2, so.cr = 3, so.he = 0.5, so.ka = 20, so.sa = 10, so.da = 60, so.ri = 1;
  struct Case {
    const Transform& t;
    double cx, cy, cr, ka, sa, ri;
  } cases[] = {
      {kMove, 11, -3, 3, 20, 10, 1},
      {kQuarter, 0, 1, 3, 110, 10, 1},
      {kTwice, 1, 4, 6, 20, 10, 2},
      {kMirrorY, -1, 2, 3, 160, -70, 1},  // from -70 through 60: the image of 10 .. 70
  };
  for (const Case& c : cases) {
    const TJwwEntSldC r = c.t.Apply(sc);
    EXPECT_PT(r.cx, r.cy, c.cx, c.cy);
    EXPECT_NEAR(r.cr, c.cr, kEps);
    EXPECT_ANGLE(r.ka, c.ka);
    EXPECT_NEAR(r.sa, c.sa, kEps);
    EXPECT_EQ(r.da, 60);
    EXPECT_EQ(r.fl, 5);
    const TJwwEntSldD d = c.t.Apply(so);
    EXPECT_PT(d.cx, d.cy, c.cx, c.cy);
    EXPECT_NEAR(d.cr, c.cr, kEps);
    EXPECT_NEAR(d.ri, c.ri, kEps);
    EXPECT_NEAR(d.sa, c.sa, kEps);
    EXPECT_ANGLE(d.ka, c.ka);
  }
  // Sampled: the sweep of the image covers the images of the sweep's points.
  for (const Named& c : PointCases()) {
    const TJwwEntSldC r = c.t.Apply(sc);
    for (double f = 0; f <= 1; f += 0.25) {
      auto [x, y] = OnEllipse(sc.cx, sc.cy, sc.cr, sc.he, sc.ka, sc.sa + f * sc.da);
      c.by_hand(x, y);
      const double t2 = c.t.Mirrors() ? r.sa + (1 - f) * r.da : r.sa + f * r.da;
      const auto [ex, ey] = OnEllipse(r.cx, r.cy, r.cr, r.he, r.ka, t2);
      EXPECT_NEAR(x, ex, 1e-9) << c.name;
      EXPECT_NEAR(y, ey, 1e-9) << c.name;
    }
  }
}

TEST(TransformKinds, MarkTurnsAndGrows) {
  TJwwEntMark m{};
  m.px = 1, m.py = 2, m.bai = 2, m.ang = 30, m.cod = 4;
  struct Case {
    const Transform& t;
    double x, y, bai, ang;
  } cases[] = {{kMove, 11, -3, 2, 30},
               {kQuarter, 0, 1, 2, 120},
               {kTwice, 1, 4, 4, 30},
               {kMirrorY, -1, 2, 2, 150},
               {kMirrorX, 1, 2, 2, -30}};
  for (const Case& c : cases) {
    const TJwwEntMark r = c.t.Apply(m);
    EXPECT_PT(r.px, r.py, c.x, c.y);
    EXPECT_NEAR(r.bai, c.bai, kEps);
    EXPECT_ANGLE(r.ang, c.ang);
    EXPECT_EQ(r.cod, 4);
  }
}

TEST(TransformKinds, TextMovesTurnsScalesAndStaysReadable) {
  TJwwEntText t{};
  t.att.Col = 6;
  t.no = 1, t.cc = 2, t.cn = 3, t.mw = 3, t.mh = 4, t.md = 0.5;
  t.x1 = 1, t.y1 = 2, t.x2 = kC30, t.y2 = kS30;  // running at 30 degrees
  t.fo = u"ＭＳ ゴシック", t.st = u"寸法 AB";
  struct Case {
    const char* name;
    const Transform& t;
    double x1, y1, x2, y2, size;
    Integer cn;
  } cases[] = {
      {"moved", kMove, 11, -3, kC30, kS30, 1, 3},
      {"turned", kQuarter, 0, 1, -kS30, kC30, 1, 3},
      {"scaled: free size", kTwice, 1, 4, kC30, kS30, 2, 0},
      // "寸法 AB" is 3 + 3 + 1.5 + 1.5 + 1.5 wide with four gaps of 0.5: 12.5.
      // Left to right the mirror image runs at 150 degrees, backwards: the text
      // reads forward at -30 instead, from the image of its baseline's end.
      {"mirrored left to right", kMirrorY, -1 - 12.5 * kC30, 2 + 12.5 * kS30, kC30, -kS30, 1, 3},
      // Top to bottom it starts at the image of the corner 4 above its start.
      {"mirrored top to bottom", kMirrorX, 1 - 4 * kS30, 2 - 4 * kC30, kC30, -kS30, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TJwwEntText r = c.t.Apply(t);
    EXPECT_PT(r.x1, r.y1, c.x1, c.y1);
    EXPECT_PT(r.x2, r.y2, c.x2, c.y2);
    EXPECT_NEAR(r.mw, 3 * c.size, kEps) << c.name;
    EXPECT_NEAR(r.mh, 4 * c.size, kEps) << c.name;
    EXPECT_NEAR(r.md, 0.5 * c.size, kEps) << c.name;
    EXPECT_EQ(r.cn, c.cn) << c.name;
    EXPECT_EQ(r.att.Col, 6) << c.name;  // the type's colour goes with the free size
    EXPECT_EQ(r.no, 1);
    EXPECT_EQ(r.cc, 2);
    EXPECT_EQ(r.fo, t.fo);
    EXPECT_EQ(r.st, t.st);
  }
}

// The box of a text: a rectangle on its baseline, worked out by hand from the
// characters' widths (full mw, half-width mw / 2) and the gaps md between them.
TEST(TextBoxes, CharactersWidthsAndGapsAlongTheDirection) {
  struct Case {
    const char* name;
    const char* text;
    double x1, y1, x2, y2, mw, mh, md;
    TextCorners box;
  } cases[] = {
      {"half-width along x", "AB", 10, 20, 1, 0, 4, 5, 1, {10, 20, 15, 20, 15, 25, 10, 25}},
      {"full-width upwards", "寸法", 0, 0, 0, 1, 3, 2, 0.5, {0, 0, 0, 6.5, -2, 6.5, -2, 0}},
      // A half-width katakana is half, a full-width one whole: 2 + 4.
      {"katakana", "ｱア", 0, 0, 1, 0, 4, 1, 0, {0, 0, 6, 0, 6, 1, 0, 1}},
      // A surrogate pair is one full-width character: 1 + 2 + 2 along (0.6, 0.8).
      {"a direction of length 5", "A寸\U0002000B", 1, 1, 3, 4, 2, 1, 0,
       {1, 1, 4, 5, 3.2, 5.6, 0.2, 1.6}},
      {"blanks count", " 1 ", 0, 0, -1, 0, 2, 1, 1, {0, 0, -5, 0, -5, -1, 0, -1}},
      {"empty", "", 3, 4, 1, 0, 2, 1, 1, {3, 4, 3, 4, 3, 5, 3, 5}},
      {"no direction reads as the x axis", "A", 0, 0, 0, 0, 2, 1, 0, {0, 0, 1, 0, 1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJwwEntText t{};
    t.st = U16(c.text);
    t.x1 = c.x1, t.y1 = c.y1, t.x2 = c.x2, t.y2 = c.y2, t.mw = c.mw, t.mh = c.mh, t.md = c.md;
    for (Integer no = 0; no <= 9; ++no) {  // the kind changes nothing
      t.no = no;
      const TextCorners b = TextBox(t);
      EXPECT_PT(b.x1, b.y1, c.box.x1, c.box.y1);
      EXPECT_PT(b.x2, b.y2, c.box.x2, c.box.y2);
      EXPECT_PT(b.x3, b.y3, c.box.x3, c.box.y3);
      EXPECT_PT(b.x4, b.y4, c.box.x4, c.box.y4);
    }
  }
}

// The corners of a box as a set, in a fixed order, for comparing boxes whose
// corners are named differently.
std::vector<std::pair<double, double>> CornerSet(const TextCorners& b) {
  std::vector<std::pair<double, double>> c = {{b.x1, b.y1}, {b.x2, b.y2}, {b.x3, b.y3}, {b.x4, b.y4}};
  for (auto& [x, y] : c) x = std::round(x * 1e6) / 1e6, y = std::round(y * 1e6) / 1e6;
  std::sort(c.begin(), c.end());
  return c;
}

// Mirrored, a text occupies the mirror image of its box and reads left to right
// in it: its start and direction worked out by hand for each mirror line.
TEST(TextBoxes, MirroredTextsOccupyTheMirroredBox) {
  struct Case {
    const char* name;
    const char* text;
    Transform t;
    double x1, y1, x2, y2;
  } cases[] = {
      // "AB" at (20, 10) is 2 + 2 + 1 long and 5 high: x 20 to 25, y 10 to 15.
      {"half-width, left to right", "AB", Transform::Mirror(0, 0, 0, 1), -25, 10, 1, 0},
      {"half-width, top to bottom", "AB", Transform::Mirror(0, 0, 1, 0), 20, -15, 1, 0},
      // In y = x the box goes to x 10 to 15, y 20 to 25; the text reads upwards.
      {"half-width, in y = x", "AB", Transform::Mirror(0, 0, 1, 1), 15, 20, 0, 1},
      // In y = -x to x -15 to -10, y -25 to -20; downwards turned to upwards.
      {"half-width, in y = -x", "AB", Transform::Mirror(0, 0, 1, -1), -10, -25, 0, 1},
      // "寸法" is 4 + 4 + 1 long: x 20 to 29, mirrored in x = 30 to 31 to 40.
      {"full-width, left to right", "寸法", Transform::Mirror(30, 0, 30, 1), 31, 10, 1, 0},
      {"full-width, top to bottom", "寸法", Transform::Mirror(0, 20, 1, 20), 20, 25, 1, 0},
      // Mirrored, then moved and doubled: the box doubles with it.
      {"full-width, mirrored and doubled", "寸法",
       Transform::Mirror(0, 0, 0, 1).Then(Transform::Scaling(2)), -58, 20, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJwwEntText t{};
    t.st = U16(c.text);
    t.x1 = 20, t.y1 = 10, t.x2 = 1, t.y2 = 0, t.mw = 4, t.mh = 5, t.md = 1;
    for (Integer no = 0; no <= 9; ++no) {
      t.no = no;
      const TJwwEntText r = c.t.Apply(t);
      EXPECT_PT(r.x1, r.y1, c.x1, c.y1);
      EXPECT_PT(r.x2, r.y2, c.x2, c.y2);
      // The image's box is the box's image.
      TextCorners image = TextBox(t);
      c.t.Point(image.x1, image.y1), c.t.Point(image.x2, image.y2);
      c.t.Point(image.x3, image.y3), c.t.Point(image.x4, image.y4);
      EXPECT_EQ(CornerSet(TextBox(r)), CornerSet(image));
    }
  }
}

// A dimension's text above its line, mirrored top to bottom, stands below the
// mirrored line instead of being struck through by it.
TEST(TextBoxes, MirroredDimensionTextStaysOffItsLine) {
  TJwwEntDim d{};
  d.lin.x1 = 0, d.lin.y1 = 200, d.lin.x2 = 100, d.lin.y2 = 200;
  d.txt.no = 2, d.txt.mw = 2.5, d.txt.mh = 2.5, d.txt.md = 0;
  d.txt.x1 = 60, d.txt.y1 = 203, d.txt.x2 = 1, d.txt.y2 = 0, d.txt.st = u"100";
  // Mirrored in y = 142.5 the line goes to y = 85, the box y 203 to 205.5 to
  // 79.5 to 82; left to right in x = 50 the box x 60 to 63.75 to 36.25 to 40.
  const TJwwEntDim down = Transform::Mirror(0, 142.5, 1, 142.5).Apply(d);
  EXPECT_PT(down.lin.y1, down.lin.y2, 85, 85);
  EXPECT_PT(down.txt.x1, down.txt.y1, 60, 79.5);
  EXPECT_PT(down.txt.x2, down.txt.y2, 1, 0);
  const TJwwEntDim across = Transform::Mirror(50, 0, 50, 1).Apply(d);
  EXPECT_PT(across.txt.x1, across.txt.y1, 36.25, 203);
  EXPECT_PT(across.txt.x2, across.txt.y2, 1, 0);
  EXPECT_EQ(across.txt.st, u"100");
}

TEST(TransformKinds, DimensionTextFollowsTheMeasuredLength) {
  TJwwEntDim d{};
  d.att.Lay = 4;
  d.lin.att.Col = 3;
  d.lin.x1 = 0, d.lin.y1 = 0, d.lin.x2 = 3, d.lin.y2 = 4;  // 5 long
  d.txt.no = 2, d.txt.cn = 0, d.txt.mw = 2, d.txt.mh = 2;
  d.txt.x1 = 1, d.txt.y1 = 1, d.txt.x2 = 1, d.txt.y2 = 0;
  struct Case {
    const char* text;
    const Transform& t;
    const char* expected;
  } cases[] = {
      {"5", kTwice, "10"},        // 10 long
      {"5.00", kTwice, "10.00"},  // as many decimals
      {" 5 ", kTwice, "10"},      // blanks around a number
      {"4.99", kTwice, "4.99"},   // more than half a unit of its last place off
      {"5.1", kTwice, "5.1"},     // not the length: the user's own text
      {"5 m", kTwice, "5 m"},     // not a plain number
      {"", kTwice, ""},           // blank: the command measures it anyway
      {"5", kQuarter, "5"},       // length kept
      {"5", kMirrorY, "5"},
      {"5", Transform::Scaling(1.0 / 3), "2"},  // 1.666... to whole units
      {"5.0", Transform::Scaling(1.0 / 3), "1.7"},
      {"5.000", Transform::Scaling(1.0 / 7), "0.714"},  // 0.714285...
      {"-5", kTwice, "-5"},
  };
  for (const Case& c : cases) {
    d.txt.st = U16(c.text);
    const TJwwEntDim r = c.t.Apply(d);
    EXPECT_EQ(U8(r.txt.st), c.expected) << c.text;
  }
  d.txt.st = u"5";
  const TJwwEntDim r = kTwice.Apply(d);
  EXPECT_PT(r.lin.x1, r.lin.y1, -1, 0);
  EXPECT_PT(r.lin.x2, r.lin.y2, 5, 8);
  EXPECT_PT(r.txt.x1, r.txt.y1, 1, 2);
  EXPECT_PT(r.txt.x2, r.txt.y2, 1, 0);
  EXPECT_NEAR(r.txt.mh, 4, kEps);
  EXPECT_EQ(r.att.Lay, 4);
  EXPECT_EQ(r.lin.att.Col, 3);
  // Within half a unit of the last place is the measure: 5.0014... shown as 5.00.
  d.lin.x2 = 3, d.lin.y2 = 4.0024;
  d.txt.st = u"5.00";
  EXPECT_EQ(U8(kTwice.Apply(d).txt.st), "10.00");
  // The ten decimals S_Dim writes for a blank text: sqrt(2) doubled.
  d.lin.x2 = 1, d.lin.y2 = 1;
  d.txt.st = u"1.4142135624";
  EXPECT_EQ(U8(Transform::Scaling(2).Apply(d).txt.st), "2.8284271247");
}

TEST(TransformKinds, StraightSolids) {
  TJwwEntSld2 s2{};
  s2.Color = 0x123456;
  s2.x1 = 0, s2.y1 = 0, s2.x2 = 2, s2.y2 = 1;
  const TJwwEntSld2 moved = kMove.Apply(s2);
  EXPECT_PT(moved.x1, moved.y1, 10, -5);
  EXPECT_PT(moved.x2, moved.y2, 12, -4);
  EXPECT_EQ(moved.Color, 0x123456);
  const TJwwEntSld2 turned = kQuarter.Apply(s2);  // still axis-parallel
  EXPECT_PT(turned.x1, turned.y1, 2, 0);
  EXPECT_PT(turned.x2, turned.y2, 1, 2);
  // Off the axes: the four corners of the rectangle, turned by 30 degrees.
  const TJwwEntSld4 c = Transform::Rotation(30).Corners(s2);
  EXPECT_PT(c.x1, c.y1, 0, 0);
  EXPECT_PT(c.x2, c.y2, 2 * kC30, 2 * kS30);
  EXPECT_PT(c.x3, c.y3, 2 * kC30 - kS30, 2 * kS30 + kC30);
  EXPECT_PT(c.x4, c.y4, -kS30, kC30);
  EXPECT_EQ(c.Color, 0x123456);

  TJwwEntSld3 s3{};
  s3.x1 = 0, s3.y1 = 0, s3.x2 = 4, s3.y2 = 0, s3.x3 = 0, s3.y3 = 3;
  const TJwwEntSld3 m3 = kMirrorY.Apply(s3);
  EXPECT_PT(m3.x2, m3.y2, -4, 0);
  EXPECT_PT(m3.x3, m3.y3, 0, 3);
  TJwwEntSld4 s4{};
  s4.x1 = 1, s4.y1 = 1, s4.x2 = 3, s4.y2 = 1, s4.x3 = 3, s4.y3 = 2, s4.x4 = 1, s4.y4 = 2;
  const TJwwEntSld4 t4 = kTwice.Apply(s4);
  EXPECT_PT(t4.x1, t4.y1, 1, 2);
  EXPECT_PT(t4.x3, t4.y3, 5, 4);
  EXPECT_PT(t4.x4, t4.y4, 1, 4);
}

// ---- Properties ----------------------------------------------------------------------

// The numbers of each record, angles marked, for comparing two records.
struct Number {
  double v;
  bool angle = false;
};
using Numbers = std::vector<Number>;
Numbers Of(const TJwwEntLine& e) { return {{e.x1}, {e.y1}, {e.x2}, {e.y2}}; }
Numbers Of(const TJwwEntCircle& e) { return {{e.cx}, {e.cy}, {e.cr}}; }
Numbers Of(const TJwwEntArc& e) {
  return {{e.cx}, {e.cy}, {e.cr}, {e.sa}, {e.ea}, {e.he}, {e.ka, true}};
}
Numbers Of(const TJwwEntText& e) {
  return {{e.x1}, {e.y1}, {e.x2}, {e.y2}, {e.mw}, {e.mh}, {e.md}};
}
Numbers Of(const TJwwEntPnt& e) { return {{e.px}, {e.py}}; }
Numbers Of(const TJwwEntMark& e) { return {{e.px}, {e.py}, {e.bai}, {e.ang, true}}; }
Numbers Of(const TJwwEntDim& e) {
  Numbers n = Of(e.lin), t = Of(e.txt);
  n.insert(n.end(), t.begin(), t.end());
  return n;
}
Numbers Of(const TJwwEntBlk& e) { return {{e.px}, {e.py}}; }
Numbers Of(const TJwwEntSld2& e) { return {{e.x1}, {e.y1}, {e.x2}, {e.y2}}; }
Numbers Of(const TJwwEntSld3& e) { return {{e.x1}, {e.y1}, {e.x2}, {e.y2}, {e.x3}, {e.y3}}; }
Numbers Of(const TJwwEntSld4& e) {
  return {{e.x1}, {e.y1}, {e.x2}, {e.y2}, {e.x3}, {e.y3}, {e.x4}, {e.y4}};
}
Numbers Of(const TJwwEntSldC& e) {
  return {{e.cx}, {e.cy}, {e.cr}, {e.he}, {e.ka, true}, {e.sa}, {e.da}};
}
Numbers Of(const TJwwEntSldD& e) {
  return {{e.cx}, {e.cy}, {e.cr}, {e.he}, {e.ka, true}, {e.sa}, {e.da}, {e.ri}};
}

template <class T>
void ExpectSame(const T& a, const T& b, const std::string& what) {
  const Numbers x = Of(a), y = Of(b);
  ASSERT_EQ(x.size(), y.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i].angle)
      EXPECT_LT(AngleGap(x[i].v, y[i].v), 1e-9) << what << ", number " << i;
    else
      EXPECT_NEAR(x[i].v, y[i].v, 1e-9 * (1 + std::fabs(y[i].v))) << what << ", number " << i;
  }
}

// One record of every kind with nothing special about its numbers.
struct Fixture {
  TJwwEntLine line{{}, 1, 1.5, -2, 7, 3.25};
  TJwwEntCircle circle{{}, -4, 2, 3};
  TJwwEntArc arc{{}, 2, 3, 5, 15, 250, 0.6, 40};
  TJwwEntText text{{}, 0, 0, 0, 2.5, 3, 0.5, 4, -1, 0.8, 0.6, u"", u"文字"};
  TJwwEntPnt point{{}, 6, -1};
  TJwwEntMark mark{{}, -2, 8, 1.5, 75, 3};
  TJwwEntDim dim{{}, {{}, 0, 1, 1, 4, 5}, {{}, 2, 0, 0, 2, 2, 0, 2, 3, 0.6, 0.8, u"", u"5"}};
  TJwwEntBlk block{{}, 3, 3, u"b"};
  TJwwEntSld2 sld2{{}, 0, 1, 1, 4, 3};
  TJwwEntSld3 sld3{{}, 0, 0, 0, 5, 1, 2, 6};
  TJwwEntSld4 sld4{{}, 0, 0, 0, 4, 0, 5, 3, -1, 3};
  TJwwEntSldC sldc{{}, 0, 1, 2, 3, 0.5, 25, -30, 100, 5};
  TJwwEntSldD sldd{{}, 0, 1, 2, 3, 0.5, 25, -30, 100, 1.5};

  template <class F>
  void Each(F&& f) const {
    f(line, "line"), f(circle, "circle"), f(arc, "arc"), f(text, "text"), f(point, "point");
    f(mark, "mark"), f(dim, "dimension"), f(block, "block"), f(sld2, "solid2");
    f(sld3, "solid3"), f(sld4, "solid4"), f(sldc, "solidC"), f(sldd, "solidD");
  }
};

std::vector<Named> PropertyCases() {
  std::vector<Named> all = PointCases();
  all.push_back({"everything at once",
                 Transform::Rotation(33, 2, -1)
                     .Then(Transform::Scaling(1.7, -3, 4))
                     .Then(Transform::Mirror(1, 2, 4, -1))
                     .Then(Transform::Translation(-6, 0.25)),
                 nullptr});
  return all;
}

TEST(TransformProperties, TransformThenInverseGivesTheOriginal) {
  const Fixture f;
  for (const Named& c : PropertyCases()) {
    const Transform back = c.t.Inverse();
    f.Each([&](const auto& e, const char* kind) {
      ExpectSame(back.Apply(c.t.Apply(e)), e, std::string(c.name) + ", " + kind);
    });
    // The inverse composed with the transform is the identity, the other way too.
    double x = 2.5, y = -7;
    c.t.Then(back).Point(x, y);
    EXPECT_NEAR(x, 2.5, kEps);
    EXPECT_NEAR(y, -7, kEps);
    back.Then(c.t).Point(x, y);
    EXPECT_NEAR(x, 2.5, kEps);
    EXPECT_NEAR(y, -7, kEps);
  }
  // The dimension's measured text goes to the new length and back.
  const Transform twice = Transform::Scaling(2);
  EXPECT_EQ(twice.Inverse().Apply(twice.Apply(f.dim)).txt.st, u"5");
}

TEST(TransformProperties, MirrorTwiceIsTheIdentity) {
  const Fixture f;
  const std::vector<Transform> mirrors = {
      Transform::Mirror(0, 0, 0, 1), Transform::Mirror(0, 2, 5, 2), Transform::Mirror(0, 0, 1, 1),
      Transform::Mirror(1, 2, 4, -1), Transform::Mirror(-3, 7, 2, 8)};
  for (const Transform& m : mirrors) {
    EXPECT_TRUE(m.Mirrors());
    EXPECT_FALSE(m.Then(m).Mirrors());
    f.Each([&](const auto& e, const char* kind) {
      ExpectSame(m.Apply(m.Apply(e)), e, kind);
      ExpectSame(m.Then(m).Apply(e), e, kind);
    });
  }
}

// ---- Re-emission through a transform --------------------------------------------------

class Through : public ::testing::Test {
 protected:
  Through() {
    platform::SetEscapeKeySource([] { return false; });
  }
  ~Through() override { platform::SetEscapeKeySource({}); }
};

// The drawing sent through t gives exactly the lines that the plain re-emission
// gives for the drawing moved by hand.
TEST_F(Through, SendsWhatThePlainRunSendsForTheDrawingMovedByHand) {
  TJGdata g, byHand;
  Feed(g, {"lw1",
           "lg1",
           "ly2",
           "lc3",
           "lt2",
           "pl",
           "0 0 10 0",
           "10 0 10 5",
           "#",
           "lc4",
           "ci 5 5 2",
           "ci 5 5 3 0 90 0.5 10",
           "pt 1 1",
           "pt 1 1 2 45 3",
           "cn3",
           "ch 1 2 1 0 \"文字",
           "msg",
           "0 0 10 0",
           "cs 5 1 1 0 \"10",
           "sl 0 0 10 0 10 5",
           "sc 1 1 2 1 0 0 90 5",
           "so 1 1 3 1 0 0 90 1",
           "BL 3 3 blk",
           "z1",
           "1 1 2 2"});
  // The same moved by (100, 50) as worked out by hand.
  Feed(byHand, {"lw1",
                "lg1",
                "ly2",
                "lc3",
                "lt2",
                "pl",
                "100 50 110 50",
                "110 50 110 55",
                "#",
                "lc4",
                "ci 105 55 2",
                "ci 105 55 3 0 90 0.5 10",
                "pt 101 51",
                "pt 101 51 2 45 3",
                "cn3",
                "ch 101 52 1 0 \"文字",
                "msg",
                "100 50 110 50",
                "cs 105 51 1 0 \"10",
                "sl 100 50 110 50 110 55",
                "sc 101 51 2 1 0 0 90 5",
                "so 101 51 3 1 0 0 90 1",
                "BL 103 53 blk",
                "z1",
                "101 51 102 52"});
  for (bool polylines : {false, true}) {
    g.S_Init();
    byHand.S_Init();
    const auto before = g.t_MemN;
    const Transform move = Transform::Translation(100, 50);
    if (polylines) {
      jww::S_EntAllp(g, move);
      byHand.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    } else {
      jww::S_EntAll(g, move, 0, -1, 7);
      byHand.S_EntAll(0, -1, 7, -1, -1, -1, -1, 0);
    }
    const Lines got = Entries(g), want = Entries(byHand);
    EXPECT_EQ(Lines(got.begin() + before, got.end()), Lines(want.begin() + before, want.end()))
        << (polylines ? "S_EntAllp" : "S_EntAll");
  }
  // The store is not changed; plain re-emission afterwards has no transform.
  EXPECT_EQ(g.EntLine[0].x1, 0);
  g.S_Init();
  const auto n = g.t_MemN;
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  const Lines after = Entries(g);
  EXPECT_NE(std::find(after.begin() + n, after.end(), u"0 0 10 0"), after.end());
}

// A text (a dimension's too) scaled beyond the largest size has no size line,
// so it is not written either, rather than in the size of the text before it;
// the next text brings its own size.
TEST_F(Through, TextsScaledBeyondTheLargestSizeAreDropped) {
  TJGdata g;
  Feed(g, {"cn0 1 1 0 2", "ch 0 0 1 0 \"small", "cn0 1e300 1 0 2", "ch 0 0 1 0 \"huge", "msg",
           "0 0 1 0", "cs 0 0 1 0 \"1", "cn0 2 2 0 2", "ch 0 0 1 0 \"next"});
  g.S_Init();
  jww::S_EntAll(g, Transform::Scaling(1e10));
  const Lines lines = Entries(g);
  const auto has = [&](const char16_t* line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has(u"small"));
  EXPECT_FALSE(has(u"huge"));
  EXPECT_FALSE(has(u"msg"));  // the dimension's text was "huge" too
  EXPECT_TRUE(has(u"cn0 20000000000 20000000000 0 2"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), u"ch 0 0 1 0 \""), 2);
}

TEST_F(Through, ScaledTextsGoAsFreeSizeAndTurnedRectanglesAsFourCorners) {
  TJGdata g;
  Feed(g, {"cn3", "ch 0 0 1 0 \"A", "sl 0 0 2 1"});
  g.S_Init();
  jww::S_EntAll(g, Transform::Scaling(2).Then(Transform::Rotation(90)));
  const Lines lines = Entries(g);
  // The text: type 0 with twice the size read (the host's default type 3 is 3 by
  // 3, spacing 0, colour 2), turned to run along y.
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"cn0 6 6 0 2"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"ch 0 0 0 1 \""), lines.end());
  // Turned a quarter, the rectangle stays a two-point solid.
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"sl 0 0 -2 4"), lines.end());
  g.S_Init();
  const auto n = g.t_MemN;
  jww::S_EntAll(g, Transform::Rotation(45));
  const Lines all = Entries(g);
  const Lines turned(all.begin() + n, all.end());
  const auto solid = std::find_if(turned.begin(), turned.end(),
                                  [](const std::u16string& l) { return l.rfind(u"sl ", 0) == 0; });
  ASSERT_NE(solid, turned.end());
  EXPECT_EQ(std::count(solid->begin(), solid->end(), u' '), 8) << U8(*solid);  // four corners
}

}  // namespace

}  // namespace jww
