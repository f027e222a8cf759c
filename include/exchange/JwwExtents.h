// The extent of what the host draws for each record, and of the whole
// selection: the smallest axis-parallel box that holds it, as a tool needs it to
// place something beside the selection or to offer its centre.
//
//   const jww::BoundingBox box = jww::Extents(jg);
//   if (!box.Empty()) jg.S_Circle(box.CentreX(), box.CentreY(), box.Width() / 2);
//
// The rules, kind by kind (angles in degrees, counter-clockwise):
// - a line segment: its two ends;
// - a circle: its centre plus and minus the radius;
// - an arc: the elliptic arc of centre (cx, cy), radius cr along the major
//   axis and cr * he along the minor one, the major axis turned by ka, from
//   sa counter-clockwise to ea (angles in the ellipse's own frame; sa = ea is
//   the whole ellipse): its two ends and the points where it turns in x or in
//   y that lie on it, so a tilted partial ellipse is held exactly;
// - a text, and a dimension's text: the four corners of its box (TextBox);
//   a dimension also its line;
// - a point and a mark: the point (a mark's drawn size is the host's);
// - a block insertion: its insertion point only, since the exchange file
//   carries no block's contents;
// - a two-point solid: the rectangle its points span; three- and four-point
//   solids: their corners;
// - circular solids (kinds 12 to 15): the ellipse's arc as for an arc, from sa
//   through da degrees (0, or a full turn or more, the whole ellipse); kind 12
//   adds its centre (a sector), kind 13 not (the part cut off by the chord);
//   kinds 14 and 15 add the arc of the inner radius ri (the band between).
// Coordinates that are not finite are left out. Nothing here throws.
#pragma once

#include "exchange/JwwGaibu.h"

namespace jww {

// An axis-parallel box: from (x1, y1), the lower left corner, to (x2, y2), the
// upper right. An empty box holds nothing, and its corners mean nothing (0).
struct BoundingBox {
  Double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Boolean empty = true;

  Boolean Empty() const { return empty; }
  Double Width() const { return x2 - x1; }  // 0 for an empty box
  Double Height() const { return y2 - y1; }
  Double CentreX() const { return (x1 + x2) / 2; }
  Double CentreY() const { return (y1 + y2) / 2; }
  // Grows to hold the point; a point with a coordinate not finite is left out.
  JWW_API void Add(Double x, Double y);
  // Grows to hold the other box (nothing for an empty one).
  JWW_API void Add(const BoundingBox& other);
};

// Each record's box, by the rules above. A circular solid of kinds 12 and 13
// shares its record: `kind` says which (12, the default, or 13).
JWW_API BoundingBox Bounds(const TJwwEntLine& e);
JWW_API BoundingBox Bounds(const TJwwEntCircle& e);
JWW_API BoundingBox Bounds(const TJwwEntArc& e);
JWW_API BoundingBox Bounds(const TJwwEntText& e);
JWW_API BoundingBox Bounds(const TJwwEntPnt& e);
JWW_API BoundingBox Bounds(const TJwwEntMark& e);
JWW_API BoundingBox Bounds(const TJwwEntDim& e);
JWW_API BoundingBox Bounds(const TJwwEntBlk& e);
JWW_API BoundingBox Bounds(const TJwwEntSld2& e);
JWW_API BoundingBox Bounds(const TJwwEntSld3& e);
JWW_API BoundingBox Bounds(const TJwwEntSld4& e);
JWW_API BoundingBox Bounds(const TJwwEntSldC& e, Integer kind = 12);
JWW_API BoundingBox Bounds(const TJwwEntSldD& e);

// The box of every entity of jg's drawing order (EntN entries of EntNo; an
// entry that names no record is left out): empty when there is none.
JWW_API BoundingBox Extents(const TJGdata& jg);

}  // namespace jww
