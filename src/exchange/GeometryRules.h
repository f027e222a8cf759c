// The geometry rules that the drawing commands and the in-memory builders share:
// what counts as degenerate, the corrections of marks, and how a four-point solid
// with coinciding corners is reduced. One place decides each rule that both
// apply; where they differ, the difference is their own (A_Arc takes a flatness
// near zero as 1, a plain arc, where S_Arc refuses it).
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "support/MyFunc.h"

namespace jww {

namespace geometry {

// An infinity or NaN has no text that reads back as it (it would be written
// "0"): a command given one writes nothing, as it does for degenerate input.
inline bool AllFinite(std::initializer_list<Double> vs) {
  return std::all_of(vs.begin(), vs.end(), [](Double v) { return std::isfinite(v); });
}

// A radius counts as zero, or as negative, up to the tolerance itself.
inline bool RadiusRefused(Double r) { return static_cast<long double>(r) <= kTolerance; }

// An inner radius must lie above the tolerance and below the outer radius by more
// than the tolerance.
inline bool InnerRadiusRefused(Double r, Double ri) {
  return RadiusRefused(ri) ||
         static_cast<long double>(ri) >= static_cast<long double>(r) - kTolerance;
}

// A text's direction vector, tested on its own coordinates, not on differences.
inline bool NoTextDirection(Double x2, Double y2) { return NearZero(x2) && NearZero(y2); }

// A text of nothing but blanks, full-width blanks and control characters shows
// nothing: it is refused rather than drawn.
inline bool BlankText(const string& m) { return StripBlanks(m).empty(); }

// The fill codes of the circular solids "sc" and "se".
inline bool SolidCCodeAllowed(Integer cod) {
  return cod == 100 || cod == 5 || cod == 0 || cod == -1;
}
inline bool SolidECodeAllowed(Integer cod) { return cod == 100 || cod == 0; }

// A mark code outside -7..11 becomes -3; a size factor of (near) zero becomes 1.
inline Integer MarkCode(Integer cod) { return (cod < -7 || cod > 11) ? -3 : cod; }
inline Double MarkFactor(Double bai) { return NearZero(bai) ? 1.0 : bai; }

// What a four-point solid becomes when corners coincide: the first test that holds
// decides; a corner that meets a neighbour leaves three corners, opposite corners
// that meet leave nothing.
enum class Solid4Form { Four, Without2, Without4, Without3, Nothing };

inline Solid4Form ReduceSolid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3,
                               Double x4, Double y4) {
  if (PointsCoincide(x2, y2, x1, y1)) return Solid4Form::Without2;  // P1, P3, P4
  if (PointsCoincide(x3, y3, x1, y1)) return Solid4Form::Nothing;
  if (PointsCoincide(x4, y4, x1, y1)) return Solid4Form::Without4;  // P1, P2, P3
  if (PointsCoincide(x3, y3, x2, y2)) return Solid4Form::Without3;  // P1, P2, P4
  if (PointsCoincide(x4, y4, x2, y2)) return Solid4Form::Nothing;
  if (PointsCoincide(x4, y4, x3, y3)) return Solid4Form::Without4;
  return Solid4Form::Four;
}

// The corners a four-point solid keeps, in their order: four, three (the
// solid of three points it becomes, which that solid's own rule then takes or
// refuses), or none.
struct Corners {
  int n;
  Double xy[8];
};
inline Corners Solid4Corners(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3,
                             Double x4, Double y4) {
  switch (ReduceSolid4(x1, y1, x2, y2, x3, y3, x4, y4)) {
    case Solid4Form::Without2:
      return {3, {x1, y1, x3, y3, x4, y4}};
    case Solid4Form::Without3:
      return {3, {x1, y1, x2, y2, x4, y4}};
    case Solid4Form::Without4:
      return {3, {x1, y1, x2, y2, x3, y3}};
    case Solid4Form::Nothing:
      return {0, {}};
    case Solid4Form::Four:
      break;
  }
  return {4, {x1, y1, x2, y2, x3, y3, x4, y4}};
}

inline bool Solid3Refused(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3) {
  return PointsCoincide(x1, y1, x2, y2) || PointsCoincide(x2, y2, x3, y3) ||
         PointsCoincide(x3, y3, x1, y1);
}

}  // namespace geometry

}  // namespace jww
