// Unit MyFunc: the arithmetic tools share, a distance in extended precision and
// the packed RGB value.
#include "support/MyFunc.h"

#include <cmath>
#include <cstdint>

namespace jww {

Double PointDistance(Double x1, Double y1, Double x2, Double y2) {
  const long double dx = static_cast<long double>(x2) - x1;
  const long double dy = static_cast<long double>(y2) - y1;
  return static_cast<Double>(std::sqrt(dx * dx + dy * dy));
}

Integer MakeRGB(Integer r, Integer g, Integer b) {
  // Wrapping arithmetic: no range checks, and no undefined overflow either.
  const std::uint32_t v = static_cast<std::uint32_t>(r) + static_cast<std::uint32_t>(g) * 256u +
                          static_cast<std::uint32_t>(b) * 65536u;
  return static_cast<Integer>(v);
}

}  // namespace jww
