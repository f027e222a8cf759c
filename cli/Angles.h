// Sine, cosine and direction angles in degrees for the pictures, computed by
// this program itself rather than by the system's mathematics library, whose
// last digits differ between systems: the same drawing gives the same picture,
// byte for byte, on Linux and on Windows. Whole quarter turns come out exact
// (the cosine of 90 degrees is 0, not 6e-17).
#pragma once

namespace jww {

namespace cli {

struct SinCos {
  double sin, cos;
};

// Within an ulp or two of the exact values; NaN for an infinite or NaN angle.
SinCos SinCosDegrees(double degrees);

// The angle of the direction (x, y) from the x axis, in degrees from -180 to
// 180, as atan2 gives it, signed zeros included (the sign of a zero y chooses
// between 180 and -180). An infinite component counts as the direction it
// points to: (inf, inf) is 45 degrees.
double DirectionDegrees(double y, double x);

}  // namespace cli

}  // namespace jww
