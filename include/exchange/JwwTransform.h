// Moving, turning, scaling and mirroring entities: a Transform of the plane, its
// effect on every kind of record, and the re-emission of the loaded entities
// through one. Angles are in degrees, counter-clockwise (from the x axis toward
// the y axis), as the exchange file gives them. Nothing here throws.
#pragma once

#include "exchange/JwwGaibu.h"

namespace jww {

// The four corners of a text's box (TextBox), counter-clockwise from its start.
struct TextCorners {
  Double x1, y1;  // the start: the baseline's first end
  Double x2, y2;  // the baseline's other end
  Double x3, y3;  // above the baseline's other end
  Double x4, y4;  // above the start
};

// The box a text occupies, one rule for the transforms and for a selection's
// extents: a rectangle standing on the text's baseline. The baseline starts at
// the text's start (x1, y1) and runs along its direction (x2, y2), a direction
// of no length reading as the x axis; the box is mh high on the baseline's left
// (counter-clockwise) side. Its length is the characters' widths with md
// between each two characters: a half-width character (IsHalfWidth: U+0020 to
// U+007E and the half-width katakana U+FF61 to U+FF9F) is mw / 2 wide, every
// other character mw, a surrogate pair being one character; an empty text is
// 0 long. Text kinds do not change it, and a dimension's text (its txt) has
// its box by the same rule. Sizes are taken as they are: a negative size turns
// its side over.
JWW_API TextCorners TextBox(const TJwwEntText& text);

// A similarity of the plane: every point p goes to s * Q * p + b, with s >= 0 the
// factor and Q the turn by Turn() degrees, preceded, when Mirrors(), by the
// reflection in the x axis. Lengths grow by s; shapes keep their angles. Made
// by the factories below and Then.
class JWW_API Transform {
 public:
  // The identity: every point stays.
  Transform();

  // A move by (dx, dy).
  static Transform Translation(Double dx, Double dy);
  // A turn by degrees about (cx, cy). Whole quarter turns are exact (a point
  // turned by 90 degrees lands on 0, not on 6e-17).
  static Transform Rotation(Double degrees, Double cx = 0, Double cy = 0);
  // A uniform scale by factor about (cx, cy); a negative factor is its size with
  // a half turn. A factor of 0 puts everything on the centre (the commands then
  // drop what became degenerate) and has no inverse.
  static Transform Scaling(Double factor, Double cx = 0, Double cy = 0);
  // The mirror in the line through (x1, y1) and (x2, y2); points that differ by
  // less than 1e-10 in x and in y name no line and give the identity.
  static Transform Mirror(Double x1, Double y1, Double x2, Double y2);

  // This transform, then next: Then(next) applied to p is next applied to this
  // one's image of p.
  Transform Then(const Transform& next) const;
  // The transform that undoes this one (not finite for a factor of 0).
  Transform Inverse() const;

  Double Factor() const { return s_; }         // s: lengths are multiplied by it
  Double Turn() const { return turn_; }        // the turn of Q in degrees, -180 < Turn <= 180
  Boolean Mirrors() const { return mirror_; }  // Q reverses the sense of turning
  // Axis-parallel rectangles stay axis-parallel (the turn is a whole quarter).
  Boolean KeepsAxes() const;

  // The image of the point (x, y), in place.
  void Point(Double& x, Double& y) const;
  // The image of the direction (x, y): turned (and mirrored), not scaled.
  void Direction(Double& x, Double& y) const;
  // The image of an angle of a shape: plus the turn, or for a mirror the turn
  // less the angle.
  Double Angle(Double degrees) const;

  // The image of each kind of record; attributes, codes and texts are kept, and
  // the kind of record stays what it was. Arcs and circular solids keep their
  // flattening (he); their tilt (ka) becomes Angle(ka); a mirror reverses the
  // sweep (an arc from sa to ea goes from -ea to -sa, a circular solid from sa
  // through da starts at -(sa + da)); radii grow by the factor. A mark's size
  // factor grows by the factor, its angle becomes Angle(ang).
  TJwwEntLine Apply(const TJwwEntLine& e) const;
  TJwwEntCircle Apply(const TJwwEntCircle& e) const;
  TJwwEntArc Apply(const TJwwEntArc& e) const;
  // A text: its start point moved, its direction turned, its sizes scaled; a
  // scaled text of a type 1 to 10 becomes the free size (type 0) of its scaled
  // size, in its type's colour. A text is never mirror-written: mirrored, it
  // occupies the mirror image of its box (TextBox) and reads left to right in
  // it, upright. It then runs along the image of its direction when that
  // points right (or straight up), starting at the image of the box's corner
  // above its start; otherwise half a turn from it, starting at the image of
  // its baseline's other end. So mirrored top to bottom, a text above a line
  // comes to stand below the mirrored line; mirrored left to right, it starts
  // at the left end of the mirrored box.
  TJwwEntText Apply(const TJwwEntText& e) const;
  TJwwEntPnt Apply(const TJwwEntPnt& e) const;
  TJwwEntMark Apply(const TJwwEntMark& e) const;
  // A dimension: its line moved, its text as a text. A text that was the line's
  // measured length (a plain decimal number within half a unit of its last
  // place of the length) becomes the new length, with as many decimals.
  TJwwEntDim Apply(const TJwwEntDim& e) const;
  // A block insertion: its insertion point (the record holds no angle or scale).
  TJwwEntBlk Apply(const TJwwEntBlk& e) const;
  // A two-point solid is the axis-parallel rectangle its points span: its
  // image is right only while KeepsAxes(); Corners gives it for any transform.
  TJwwEntSld2 Apply(const TJwwEntSld2& e) const;
  TJwwEntSld4 Corners(const TJwwEntSld2& e) const;
  TJwwEntSld3 Apply(const TJwwEntSld3& e) const;
  TJwwEntSld4 Apply(const TJwwEntSld4& e) const;
  TJwwEntSldC Apply(const TJwwEntSldC& e) const;
  TJwwEntSldD Apply(const TJwwEntSldD& e) const;

 private:
  Double s_ = 1;  // factor
  Double turn_ = 0;
  Boolean mirror_ = false;
  Double cos_ = 1, sin_ = 0;  // of the turn, exact for whole quarters
  Double bx_ = 0, by_ = 0;    // where the origin goes

  Transform(Double s, Double turn, Boolean mirror, Double bx, Double by);
};

// S_EntAll and S_EntAllp of jg with every entity through t: the same overrides,
// the same attribute lines and polyline blocks, the same "bz" line, Escape
// stop and closing layer lines; only the geometry is t's image (Transform's
// Apply). A two-point solid that t turns off the axes goes out as the
// four-point solid of its corners (kind 11, which takes no width). Block
// insertions are never sent (NotReemitted counts them). The store is not
// changed.
JWW_API void S_EntAll(TJGdata& jg, const Transform& t, Integer a1 = -1, Integer a2 = -1,
                      Integer a3 = -1, Integer a4 = -1, Integer a5 = -1, Integer a6 = -1,
                      Integer a7 = -1, Integer a8 = 0);
JWW_API void S_EntAllp(TJGdata& jg, const Transform& t, Integer a1 = -1, Integer a2 = -1,
                       Integer a3 = -1, Integer a4 = -1, Integer a5 = -1, Integer a6 = -1,
                       Integer a7 = -1, Integer a8 = 0);

}  // namespace jww
