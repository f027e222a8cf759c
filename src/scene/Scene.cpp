#include "src/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/exchange/EntityKinds.h"
#include "src/exchange/JwwProgramAccess.h"
#include "src/exchange/Slots.h"
#include "src/support/Angles.h"

namespace jww::scene {

namespace {

using angles::DirectionDegrees;
using angles::SinCos;
using angles::SinCosDegrees;

constexpr double kArcStepDegrees = 2;

Prim Make(Shape shape, Integer rgb, std::vector<Pt> pts) {
  Prim p;
  p.shape = shape;
  p.rgb = rgb;
  p.pts = std::move(pts);
  return p;
}

// An arc runs counter-clockwise from sa to ea; equal angles give the whole
// ellipse. Each angle is brought within a turn first, so that far-apart finite
// angles never make an infinite difference.
double ArcSweep(double sa, double ea) {
  double d = std::fmod(std::fmod(ea, 360.0) - std::fmod(sa, 360.0), 360.0);
  if (d < 0) d += 360.0;
  return d == 0 ? 360.0 : d;
}

// A circular solid's sweep: da degrees from sa; 0 or a full turn or more is whole.
double SolidSweep(double da) { return (da == 0 || std::fabs(da) >= 360.0) ? 360.0 : da; }

bool Finite(const Prim& p) {
  for (const Pt& q : p.pts)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  return std::isfinite(p.angle) && std::isfinite(p.size) && std::isfinite(p.size * p.flat) &&
         std::isfinite(p.start) && std::isfinite(p.sweep);
}

// Whether angle t lies on the part of an ellipse from start through sweep.
bool InSweep(double t, double start, double sweep) {
  double d = std::fmod(std::fmod(t, 360.0) - std::fmod(start, 360.0), 360.0);
  if (d < 0) d += 360.0;
  return d <= sweep;
}

// The primitives of the entities in drawing order, each handed on at once.
class Collector {
 public:
  Collector(TJGdata& g, const Visit& visit) : g_(g), visit_(visit) {}

  void Collect() {
    for (std::size_t i = 0; i < slots::InUse(g_.EntNo, g_.EntN); ++i) {
      const TJwwEntNo& e = g_.EntNo[i];
      entitykinds::With(e.yn, [&](auto k) {
        if (const auto* r = slots::At(k.Array(g_), k.Count(g_), e.no)) Entity(k, *r);
      });
    }
  }

 private:
  Integer Colour(Integer code) { return detail::ProgramAccess::ColRGB(g_, code); }
  Integer SolidColour(const TJwwEntAttr& a, Integer rgb) {
    return a.Col == 10 ? rgb : Colour(a.Col);
  }

  void Add(const Prim& p) {
    if (Finite(p)) visit_(p);
  }
  void Line(Integer rgb, double x1, double y1, double x2, double y2) {
    Add(Make(Shape::Polyline, rgb, {{x1, y1}, {x2, y2}}));
  }
  void Polygon(Integer rgb, std::vector<Pt> pts) { Add(Make(Shape::Polygon, rgb, std::move(pts))); }
  void Ellipse(Integer rgb, Pt c, double r, double flat, double tilt, double start, double sweep) {
    Prim p = Make(Shape::Ellipse, rgb, {c});
    p.size = r, p.flat = flat, p.angle = tilt, p.start = start, p.sweep = sweep;
    Add(p);
  }
  void Text(const TJwwEntText& t) {
    Prim p = Make(Shape::Text, Colour(t.att.Col), {{t.x1, t.y1}});
    p.angle = (t.x2 == 0 && t.y2 == 0) ? 0 : DirectionDegrees(t.x2, t.y2);
    p.size = t.mh;
    p.text = t.st;
    Add(p);
  }

  template <class K, class T>
  void Entity(K, const T& e) {
    Entity(e);
  }
  void Entity(const TJwwEntLine& e) { Line(Colour(e.att.Col), e.x1, e.y1, e.x2, e.y2); }
  void Entity(const TJwwEntCircle& e) {
    Ellipse(Colour(e.att.Col), {e.cx, e.cy}, e.cr, 1, 0, 0, 360);
  }
  void Entity(const TJwwEntArc& e) {
    Ellipse(Colour(e.att.Col), {e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, ArcSweep(e.sa, e.ea));
  }
  void Entity(const TJwwEntText& e) { Text(e); }
  void Entity(const TJwwEntPnt& e) { Add(Make(Shape::Dot, Colour(e.att.Col), {{e.px, e.py}})); }
  void Entity(const TJwwEntMark& e) {
    Prim p = Make(Shape::Mark, Colour(e.att.Col), {{e.px, e.py}});
    p.angle = e.ang;
    p.size = std::fabs(e.bai);
    Add(p);
  }
  void Entity(const TJwwEntDim& e) {
    Line(Colour(e.lin.att.Col), e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2);
    Text(e.txt);
  }
  void Entity(const TJwwEntBlk& e) {
    Prim p = Make(Shape::Block, Colour(e.att.Col), {{e.px, e.py}});
    p.text = e.nam;
    Add(p);
  }
  void Entity(const TJwwEntSld2& e) {
    Polygon(SolidColour(e.att, e.Color), {{e.x1, e.y1}, {e.x2, e.y1}, {e.x2, e.y2}, {e.x1, e.y2}});
  }
  void Entity(const TJwwEntSld3& e) {
    Polygon(SolidColour(e.att, e.Color), {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}});
  }
  void Entity(const TJwwEntSld4& e) {
    Polygon(SolidColour(e.att, e.Color), {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}});
  }
  template <class K>
  void Entity(K, const TJwwEntSldC& e) {  // kinds 12 and 13 share the record
    Sector(e, K::kKind == kSolidC);
  }
  void Entity(const TJwwEntSldD& e) { Ring(e); }

  // Kind 12 fills the sector to the centre, kind 13 the part cut off by the chord.
  void Sector(const TJwwEntSldC& e, bool toCentre) {
    std::vector<Pt> pts;
    double sweep = SolidSweep(e.da);
    EllipsePoints(pts, {e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, sweep);
    if (toCentre && sweep != 360.0) pts.push_back({e.cx, e.cy});
    Polygon(SolidColour(e.att, e.Color), std::move(pts));
  }

  // Kinds 14 and 15: the band between the inner radius and the outer one.
  void Ring(const TJwwEntSldD& e) {
    std::vector<Pt> outer, inner;
    double sweep = SolidSweep(e.da);
    EllipsePoints(outer, {e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, sweep);
    EllipsePoints(inner, {e.cx, e.cy}, e.ri, e.he, e.ka, e.sa, sweep);
    outer.insert(outer.end(), inner.rbegin(), inner.rend());
    Polygon(SolidColour(e.att, e.Color), std::move(outer));
  }

  TJGdata& g_;
  const Visit& visit_;
};

// The extent of an elliptic arc: the ends of the part drawn, and the points
// where the ellipse turns in x or in y that lie on that part.
void AddEllipseExtent(Box& box, const Prim& p) {
  const double a = p.size, b = p.size * p.flat;
  const SinCos tilt = SinCosDegrees(p.angle);
  const double turnX = DirectionDegrees(a * tilt.cos, -b * tilt.sin);
  const double turnY = DirectionDegrees(a * tilt.sin, b * tilt.cos);
  for (const double t : {turnX, turnX + 180, turnY, turnY + 180})
    if (InSweep(t, p.start, p.sweep)) box.Add(EllipseAt(p, t));
  box.Add(EllipseAt(p, p.start));
  box.Add(EllipseAt(p, p.start + p.sweep));
}

// A drawing smaller than this is shown as if it were this size: the scale
// stays a finite number.
constexpr double kLeastSpan = 1e-290;

// An extent beyond the largest double is taken as the largest, so that the
// picture's numbers stay finite whatever the drawing's size.
double WithinDoubles(double v) {
  constexpr double kMost = std::numeric_limits<double>::max();
  return std::clamp(v, -kMost, kMost);
}

}  // namespace

void Collect(TJGdata& g, const Visit& visit) { Collector(g, visit).Collect(); }

void CollectWritten(const TJGdata& g, const Visit& visit) {
  TJGdata written;
  // As the host carries them out: in its current attributes until a line
  // changes them.
  detail::ProgramAccess::PrimeAsHost(written, g);
  detail::ProgramAccess::ReadWrittenLines(written, g);
  Collect(written, visit);
}

Pt Rotate(Pt p, double deg) {
  const SinCos t = SinCosDegrees(deg);
  return {p.x * t.cos - p.y * t.sin, p.x * t.sin + p.y * t.cos};
}

void EllipsePoints(std::vector<Pt>& out, Pt c, double r, double flat, double tilt, double start,
                   double sweep) {
  int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / kArcStepDegrees)));
  for (int k = 0; k <= steps; ++k) {
    const SinCos t = SinCosDegrees(start + sweep * k / steps);
    Pt p = Rotate({r * t.cos, r * flat * t.sin}, tilt);
    out.push_back({c.x + p.x, c.y + p.y});
  }
}

Pt EllipseAt(const Prim& p, double t) {
  const SinCos a = SinCosDegrees(t);
  const Pt q = Rotate({p.size * a.cos, p.size * p.flat * a.sin}, p.angle);
  return {p.pts[0].x + q.x, p.pts[0].y + q.y};
}

std::vector<Pt> TextBox(const Prim& p) {
  const double h = p.size > 0 ? p.size : 0;
  const double len = h * static_cast<double>(std::max<std::size_t>(p.text.size(), 1));
  const Pt a = p.pts[0];
  const Pt d = Rotate({len, 0}, p.angle), n = Rotate({0, h}, p.angle);
  return {a, {a.x + d.x, a.y + d.y}, {a.x + d.x + n.x, a.y + d.y + n.y}, {a.x + n.x, a.y + n.y}};
}

void Box::Add(Pt p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;  // an extent beyond the doubles
  x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
  x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
}

void Box::Add(const Box& b) {
  if (b.Empty()) return;
  Add(Pt{b.x0, b.y0});
  Add(Pt{b.x1, b.y1});
}

void AddExtent(Box& box, const Prim& p) {
  if (p.shape == Shape::Text) {
    for (const Pt& q : TextBox(p)) box.Add(q);
  } else if (p.shape == Shape::Ellipse) {
    AddEllipseExtent(box, p);
  } else {
    for (const Pt& q : p.pts) box.Add(q);
  }
}

Box Sheet(const TJGdata& g) {
  Box sheet;
  if (std::isfinite(g.ZumenXsize) && std::isfinite(g.ZumenYsize)) {
    sheet.Add(Pt{0, 0});
    sheet.Add(Pt{g.ZumenXsize, g.ZumenYsize});
  }
  return sheet;
}

View Fit(Box box, Box fallback) {
  if (box.Empty()) box = fallback;
  if (box.Empty()) box = Box{0, 0, 1, 1};
  const double w = WithinDoubles(box.x1 - box.x0), h = WithinDoubles(box.y1 - box.y0);
  double span = std::max(w, h);
  if (!(span > 0)) span = 1;
  span = std::max(span, kLeastSpan);
  const double margin = span * 0.05;
  return View{WithinDoubles(box.x0 - margin), WithinDoubles(-(box.y1 + margin)),
              WithinDoubles(w + 2 * margin), WithinDoubles(h + 2 * margin)};
}

}  // namespace jww::scene
