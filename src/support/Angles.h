// Sines, cosines and directions in degrees, computed by the library itself
// rather than by the system's mathematics library, whose last digits differ
// between systems: a drawing turned or mirrored, and its picture, come out the
// same bytes on Linux and on Windows. Whole quarter turns are exact (the cosine
// of 90 degrees is 0, not 6e-17), and so are the directions of the axes and the
// diagonals.
#pragma once

namespace jww {

namespace angles {

struct SinCos {
  double sin, cos;
};

// Within an ulp or two of the exact values; NaN for an infinite or NaN angle.
SinCos SinCosDegrees(double degrees);

// The angle of the vector (x, y) from the x axis, in degrees from -180 to 180,
// signed zeros as atan2 has them (the sign of a zero y chooses between 180 and
// -180). The vector comes first as a point is written, x then y, unlike
// atan2's (y, x). An infinite component counts as the direction it points to:
// (inf, inf) is 45 degrees.
double DirectionDegrees(double x, double y);

}  // namespace angles

}  // namespace jww
