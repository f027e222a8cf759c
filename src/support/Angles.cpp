// The polynomials are the classic minimax ones for sin, cos and atan on small
// arguments; every argument is first brought into that range exactly, in
// degrees, so that nothing but IEEE additions and products is involved.
#include "src/support/Angles.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace jww {

namespace angles {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// sin x and cos x for |x| <= pi/4.
double SinSmall(double x) {
  constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                   S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                   S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
  const double z = x * x;
  const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
  return x + z * x * (S1 + z * r);
}

double CosSmall(double x) {
  constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                   C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                   C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
  const double z = x * x;
  const double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
  if (std::fabs(x) < 0.3) return 1 - (0.5 * z - z * r);
  // 1 - z/2 loses digits here: a part qx of z/2 is taken from the 1 first.
  const double qx = std::fabs(x) > 0.78125 ? 0.28125 : std::ldexp(std::fabs(x), -2);
  return (1 - qx) - ((0.5 * z - qx) - z * r);
}

// atan x in degrees for |x| <= 7/16.
double AtanSmallDegrees(double x) {
  constexpr double aT[] = {
      3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
      -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
      6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
      -3.65315727442169155270e-02, 1.62858201153657823623e-02};
  const double z = x * x, w = z * z;
  const double s1 =
      z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
  const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
  return (x - x * (s1 + s2)) / kRadiansPerDegree;
}

}  // namespace

SinCos SinCosDegrees(double degrees) {
  // The nearest quarter turn k and the rest d, |d| <= 45: both exact.
  const double turn = std::fmod(degrees, 360.0);
  const double k = std::nearbyint(turn / 90);
  const double x = (turn - 90 * k) * kRadiansPerDegree;
  const double s = SinSmall(x), c = CosSmall(x);
  switch ((static_cast<int>(k) % 4 + 4) % 4) {
    case 0:
      return {s, c};
    case 1:
      return {c, -s};
    case 2:
      return {-s, -c};
    default:
      return {-c, s};
  }
}

double DirectionDegrees(double x, double y) {
  if (std::isinf(x) || std::isinf(y)) {
    x = std::copysign(std::isinf(x) ? 1.0 : 0.0, x);
    y = std::copysign(std::isinf(y) ? 1.0 : 0.0, y);
  }
  double a = std::fabs(y), b = std::fabs(x);
  if (a == 0 && b == 0) return std::signbit(x) ? std::copysign(180.0, y) : std::copysign(0.0, y);
  const bool steep = a > b;  // measured from the y axis instead
  if (steep) std::swap(a, b);
  const double t = a / b;  // 0 <= t <= 1
  double deg = t <= 7.0 / 16 ? AtanSmallDegrees(t) : 45 + AtanSmallDegrees((t - 1) / (t + 1));
  if (steep) deg = 90 - deg;
  if (std::signbit(x)) deg = 180 - deg;
  return std::signbit(y) ? -deg : deg;
}

}  // namespace angles

}  // namespace jww
