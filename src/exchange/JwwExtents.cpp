// The extents of records and of the selection. An elliptic arc is held by its
// ends and by the points of the arc where x or y turns, found from the
// ellipse's parametric form; every other shape by its corners.
#include "exchange/JwwExtents.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <variant>

#include "exchange/JwwEntities.h"
#include "exchange/JwwTransform.h"
#include "src/support/Angles.h"

namespace jww {

void BoundingBox::Add(Double x, Double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (empty) {
    x1 = x2 = x;
    y1 = y2 = y;
    empty = false;
    return;
  }
  x1 = std::min(x1, x), x2 = std::max(x2, x);
  y1 = std::min(y1, y), y2 = std::max(y2, y);
}

void BoundingBox::Add(const BoundingBox& other) {
  if (other.empty) return;
  Add(other.x1, other.y1);
  Add(other.x2, other.y2);
}

namespace {

using angles::SinCosDegrees;

struct Point {
  Double x, y;
};

BoundingBox Holding(std::initializer_list<Point> points) {
  BoundingBox box;
  for (const Point& p : points) box.Add(p.x, p.y);
  return box;
}

// An elliptic arc: centre, radius along the major axis, flatness (minor over
// major), tilt of the major axis; from start through sweep degrees, sweep
// from 0 to 360.
struct EllipticArc {
  Double cx, cy, r, flat, tilt, start, sweep;

  Point At(Double t) const {
    const angles::SinCos a = SinCosDegrees(t), q = SinCosDegrees(tilt);
    const Double u = r * a.cos, v = r * flat * a.sin;
    return {cx + u * q.cos - v * q.sin, cy + u * q.sin + v * q.cos};
  }
  // Whether the angle t lies on the arc.
  bool Holds(Double t) const {
    Double d = std::fmod(std::fmod(t, 360.0) - std::fmod(start, 360.0), 360.0);
    if (d < 0) d += 360.0;
    return d <= sweep;
  }
  void AddTo(BoundingBox& box) const {
    const Point s = At(start), e = At(start + sweep);
    box.Add(s.x, s.y);
    box.Add(e.x, e.y);
    // x(t) = cx + a cos t cos(tilt) - b sin t sin(tilt) turns where
    // tan t = -b sin(tilt) / (a cos(tilt)); y(t) = cy + a cos t sin(tilt) +
    // b sin t cos(tilt) where tan t = b cos(tilt) / (a sin(tilt)).
    const angles::SinCos q = SinCosDegrees(tilt);
    const Double a = r, b = r * flat;
    const Double turnX = angles::DirectionDegrees(a * q.cos, -b * q.sin);
    const Double turnY = angles::DirectionDegrees(a * q.sin, b * q.cos);
    for (const Double t : {turnX, turnX + 180, turnY, turnY + 180}) {
      if (!Holds(t)) continue;
      const Point p = At(t);
      box.Add(p.x, p.y);
    }
  }
};

// An arc runs counter-clockwise from sa to ea; equal angles give the whole
// ellipse. Each angle is brought within a turn first, so that far-apart finite
// angles never make an infinite difference.
Double ArcSweep(Double sa, Double ea) {
  Double d = std::fmod(std::fmod(ea, 360.0) - std::fmod(sa, 360.0), 360.0);
  if (d < 0) d += 360.0;
  return d == 0 ? 360.0 : d;
}

// A circular solid runs from sa through da degrees, clockwise for a negative
// da; 0 or a full turn or more is the whole ellipse.
EllipticArc SolidArc(Double cx, Double cy, Double r, Double he, Double ka, Double sa, Double da) {
  if (da == 0 || std::fabs(da) >= 360.0) return {cx, cy, r, he, ka, sa, 360.0};
  return da > 0 ? EllipticArc{cx, cy, r, he, ka, sa, da}
                : EllipticArc{cx, cy, r, he, ka, sa + da, -da};
}

BoundingBox OfArc(const EllipticArc& arc) {
  BoundingBox box;
  arc.AddTo(box);
  return box;
}

}  // namespace

BoundingBox Bounds(const TJwwEntLine& e) { return Holding({{e.x1, e.y1}, {e.x2, e.y2}}); }

BoundingBox Bounds(const TJwwEntCircle& e) {
  return Holding({{e.cx - e.cr, e.cy - e.cr}, {e.cx + e.cr, e.cy + e.cr}});
}

BoundingBox Bounds(const TJwwEntArc& e) {
  return OfArc({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, ArcSweep(e.sa, e.ea)});
}

BoundingBox Bounds(const TJwwEntText& e) {
  const TextCorners c = TextBox(e);
  return Holding({{c.x1, c.y1}, {c.x2, c.y2}, {c.x3, c.y3}, {c.x4, c.y4}});
}

BoundingBox Bounds(const TJwwEntPnt& e) { return Holding({{e.px, e.py}}); }

BoundingBox Bounds(const TJwwEntMark& e) { return Holding({{e.px, e.py}}); }

BoundingBox Bounds(const TJwwEntDim& e) {
  BoundingBox box = Bounds(e.lin);
  box.Add(Bounds(e.txt));
  return box;
}

BoundingBox Bounds(const TJwwEntBlk& e) { return Holding({{e.px, e.py}}); }

BoundingBox Bounds(const TJwwEntSld2& e) { return Holding({{e.x1, e.y1}, {e.x2, e.y2}}); }

BoundingBox Bounds(const TJwwEntSld3& e) {
  return Holding({{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}});
}

BoundingBox Bounds(const TJwwEntSld4& e) {
  return Holding({{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}});
}

BoundingBox Bounds(const TJwwEntSldC& e, Integer kind) {
  const EllipticArc arc = SolidArc(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da);
  BoundingBox box = OfArc(arc);
  if (kind != static_cast<Integer>(EntKind::kSolidE) && arc.sweep < 360.0) box.Add(e.cx, e.cy);
  return box;
}

BoundingBox Bounds(const TJwwEntSldD& e) {
  BoundingBox box = OfArc(SolidArc(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da));
  box.Add(OfArc(SolidArc(e.cx, e.cy, e.ri, e.he, e.ka, e.sa, e.da)));
  return box;
}

BoundingBox Extents(const TJGdata& jg) {
  BoundingBox box;
  for (const Entity& entity : Entities(jg)) {
    std::visit(Overloaded{[&](const TJwwEntSldC* e) { box.Add(Bounds(*e, entity.kind)); },
                          [&](const auto* e) { box.Add(Bounds(*e)); }, [](std::monostate) {}},
               entity.record);
  }
  return box;
}

}  // namespace jww
