// The library's own sine, cosine and direction angle: exact at the quarter
// turns and the eighths, and within rounding of the extended-precision library
// functions everywhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/support/Angles.h"

namespace jww {

namespace angles {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr double kUlpOfOne = std::numeric_limits<double>::epsilon();

TEST(SinCosDegrees, QuarterTurnsAreExact) {
  struct Case {
    double deg, sin, cos;
  } cases[] = {{0, 0, 1},    {90, 1, 0},   {180, 0, -1},  {270, -1, 0},
               {360, 0, 1},  {-90, -1, 0}, {-180, 0, -1}, {450, 1, 0},
               {-720, 0, 1}, {1e6 * 360, 0, 1}};
  for (const Case& c : cases) {
    const SinCos t = SinCosDegrees(c.deg);
    EXPECT_EQ(t.sin, c.sin) << c.deg;
    EXPECT_EQ(t.cos, c.cos) << c.deg;
  }
}

TEST(SinCosDegrees, AgreesWithTheExtendedLibrary) {
  // Whole turns taken away exactly first, so the reference argument is exact
  // to extended precision for every angle of the sweep.
  for (double deg = -1000; deg <= 1000; deg += 0.0625 + 1.0 / 1024) {
    const long double r = std::fmod(static_cast<long double>(deg), 360.0L) * kPi / 180;
    const SinCos t = SinCosDegrees(deg);
    EXPECT_NEAR(t.sin, static_cast<double>(std::sin(r)), 2 * kUlpOfOne) << deg;
    EXPECT_NEAR(t.cos, static_cast<double>(std::cos(r)), 2 * kUlpOfOne) << deg;
  }
  // Small angles, where the sine itself is small: relative error.
  for (double deg = 1e-12; deg < 45; deg *= 1.37) {
    const long double r = deg * kPi / 180;
    const double want = static_cast<double>(std::sin(r));
    EXPECT_NEAR(SinCosDegrees(deg).sin, want, 2 * kUlpOfOne * want) << deg;
  }
}

TEST(SinCosDegrees, NoNumberGivesNaN) {
  for (double deg : {INFINITY, -INFINITY, NAN}) {
    EXPECT_TRUE(std::isnan(SinCosDegrees(deg).sin));
    EXPECT_TRUE(std::isnan(SinCosDegrees(deg).cos));
  }
}

TEST(DirectionDegrees, EighthsAndSignedZerosAreExact) {
  struct Case {
    double y, x, deg;
  } cases[] = {{0, 1, 0},        {1, 1, 45},          {1, 0, 90},         {1, -1, 135},
               {0, -1, 180},     {-0.0, -1, -180},    {-1, -1, -135},     {-1, 0, -90},
               {-1, 1, -45},     {3, 3, 45},          {INFINITY, 1, 90},  {INFINITY, INFINITY, 45},
               {1, -INFINITY, 180}, {-INFINITY, -INFINITY, -135}, {0, -0.0, 180}, {-0.0, 0, -0.0}};
  for (const Case& c : cases) {
    const double got = DirectionDegrees(c.x, c.y);
    EXPECT_EQ(got, c.deg) << c.y << ", " << c.x;
    EXPECT_EQ(std::signbit(got), std::signbit(c.deg)) << c.y << ", " << c.x;
  }
}

TEST(DirectionDegrees, AgreesWithTheExtendedLibrary) {
  for (double a = -179.9; a < 180; a += 0.73) {
    for (double len : {1e-300, 1e-3, 1.0, 7e5, 1e300}) {
      const long double r = a * kPi / 180;
      const double y = static_cast<double>(std::sin(r) * len);
      const double x = static_cast<double>(std::cos(r) * len);
      const double want = static_cast<double>(std::atan2(static_cast<long double>(y),
                                                         static_cast<long double>(x)) * 180 / kPi);
      EXPECT_NEAR(DirectionDegrees(x, y), want, 1e-13) << y << ", " << x;
    }
  }
}

}  // namespace
}  // namespace angles

}  // namespace jww
