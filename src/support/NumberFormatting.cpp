// Unit MyFunc: numbers as texts, the form every written line holds them in.
#include "support/MyFunc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "src/support/MyFuncInternal.h"

namespace jww {

namespace {

using myfunc_internal::kExactPowers;

// The text of a finite, non-zero number from its decimal digits (trailing zeros
// allowed) and the power of ten of the first one: plain from 1E-4 up to 15
// integer digits, scientific otherwise. Gives the number of code units written.
std::size_t FormatDigits(bool negative, const char* digits, int nd, int exponent, char* out) {
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  char* o = out;
  if (negative) *o++ = '-';
  if (exponent < -4 || exponent >= 15) {
    *o++ = digits[0];
    if (nd > 1) {
      *o++ = '.';
      for (int k = 1; k < nd; ++k) *o++ = digits[k];
    }
    *o++ = 'E';
    if (exponent < 0) {
      *o++ = '-';
      exponent = -exponent;
    }
    char e[8];
    const auto r = std::to_chars(e, e + sizeof e, exponent);
    for (const char* p = e; p < r.ptr; ++p) *o++ = *p;
  } else if (exponent >= 0) {
    for (int k = 0; k <= exponent; ++k) *o++ = k < nd ? digits[k] : '0';
    if (nd > exponent + 1) {
      *o++ = '.';
      for (int k = exponent + 1; k < nd; ++k) *o++ = digits[k];
    }
  } else {
    *o++ = '0';
    *o++ = '.';
    for (int k = 0; k < -exponent - 1; ++k) *o++ = '0';
    for (int k = 0; k < nd; ++k) *o++ = digits[k];
  }
  return static_cast<std::size_t>(o - out);
}

// Splits to_chars' scientific form "-d.ddde+xx" into its digits and exponent.
// to_chars writes no terminator: the exponent ends where its output ends.
int SplitScientific(const char* p, const char* end, bool& negative, char* digits, int& nd) {
  negative = *p == '-';
  if (negative) ++p;
  digits[0] = *p++;
  nd = 1;
  if (*p == '.') {
    ++p;
    while (*p != 'e' && nd < 17) digits[nd++] = *p++;
    while (*p != 'e') ++p;
  }
  ++p;  // the 'e'
  const bool negativeExponent = *p == '-';
  ++p;  // its sign, always written
  int exponent = 0;
  for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  return negativeExponent ? -exponent : exponent;
}

// Rounds shortest digits of 16 or 17 to 15, giving the 15-digit rounding of the
// double itself unless the cut-off tail is exactly one half. The shortest digits
// are the ones closest to the double among the shortest that read back as it, so
// the half way point M cannot lie between the two: were it there, M, a number of
// 16 digits closer to the double, would read back as it too. Only D = M itself
// leaves the side open, and then the plain way decides. False, nothing changed,
// in that case.
bool RoundShortest(char* digits, int& nd, int& exponent) {
  int tail = 0;
  int half = 0;
  if (nd == 16) {
    tail = digits[15] - '0';
    half = 5;
  } else if (nd == 17) {
    tail = (digits[15] - '0') * 10 + (digits[16] - '0');
    half = 50;
  } else {
    return false;
  }
  if (tail == half) return false;
  nd = 15;
  if (tail > half) {
    int k = 14;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {
      digits[0] = '1';  // 9.99...9 became 10.00...0
      ++exponent;
    }
  }
  return true;
}

// Zero and anything that is no finite number: "0".
std::size_t Zero(char* out) {
  out[0] = '0';
  return 1;
}

// The largest number of 15 significant digits that a double holds. Above it
// the 15 digits rounded to nearest can lie beyond the largest double
// (1.79769313486232E308), which reads back as no number at all; those are
// rounded toward zero, to this one, instead.
constexpr double kLargest15 = 1.79769313486231e308;
constexpr char kLargest15Text[] = "1.79769313486231E308";

std::size_t Largest15(bool negative, char* out) {
  char* o = out;
  if (negative) *o++ = '-';
  o = std::copy(kLargest15Text, kLargest15Text + sizeof kLargest15Text - 1, o);
  return static_cast<std::size_t>(o - out);
}

// How many grids of decimals RealToChars tries before the general way.
constexpr int kGrids = 8;
constexpr double kTwoTo52 = 4503599627370496.0;
// 2^-50: four times the furthest a grid point that reads back as x can lie from
// the scaled x, relative to it (the point is off by at most half a unit in the
// last place, and the scaling rounds once more).
constexpr double kNearPoint = 1.0 / 1125899906842624.0;

// The whole part and the k decimals of m / 10^k, k below kGrids; each case
// divides by its own constant, which costs a multiplication, not a division.
template <int K>
void Split(std::uint64_t m, std::uint64_t& whole, std::uint64_t& fraction) {
  constexpr std::uint64_t kScale = [] {
    std::uint64_t v = 1;
    for (int i = 0; i < K; ++i) v *= 10;
    return v;
  }();
  whole = m / kScale;
  fraction = m % kScale;
}

void SplitAt(int k, std::uint64_t m, std::uint64_t& whole, std::uint64_t& fraction) {
  switch (k) {
    case 0: return Split<0>(m, whole, fraction);
    case 1: return Split<1>(m, whole, fraction);
    case 2: return Split<2>(m, whole, fraction);
    case 3: return Split<3>(m, whole, fraction);
    case 4: return Split<4>(m, whole, fraction);
    case 5: return Split<5>(m, whole, fraction);
    case 6: return Split<6>(m, whole, fraction);
    default: return Split<7>(m, whole, fraction);
  }
}
static_assert(kGrids == 8, "SplitAt has a case for every grid");

// The text of m / 10^k for a whole m below 1e15 with k decimals, the last of
// them not 0 (a coarser grid would have taken the number otherwise). From 1E-4
// up it is written as FormatDigits would write it, straight into `out`: the
// whole part, then the full stop and the k decimals; below, FormatDigits gives
// the scientific form.
std::size_t GridText(bool negative, std::uint64_t m, int k, char* out) {
  std::uint64_t whole = 0;
  std::uint64_t fraction = 0;
  SplitAt(k, m, whole, fraction);
  if (whole == 0 && k > 4 && fraction * 10000 < static_cast<std::uint64_t>(kExactPowers[k])) {
    char digits[24];
    const int nd = static_cast<int>(std::to_chars(digits, digits + sizeof digits, m).ptr - digits);
    return FormatDigits(negative, digits, nd, nd - 1 - k, out);
  }
  char* o = out;
  if (negative) *o++ = '-';
  o = std::to_chars(o, o + 16, whole).ptr;
  if (k > 0) {
    *o++ = '.';
    for (int i = k - 1; i >= 0; --i) {
      o[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    o += k;
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace

string IntToText(Integer n) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  return string(buf, r.ptr);
}

namespace myfunc_internal {

// The plain way: the digits correctly rounded to 15 significant ones.
std::size_t RealToCharsPlain(Double x, char* out) {
  if (!std::isfinite(x) || x == 0.0) return Zero(out);
  if (std::fabs(x) > kLargest15) return Largest15(x < 0, out);
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  bool negative = false;
  char digits[17];
  int nd = 0;
  const int exponent = SplitScientific(buf, r.ptr, negative, digits, nd);
  return FormatDigits(negative, digits, nd, exponent, out);
}

}  // namespace myfunc_internal

// At most 15 significant digits, plain from 1E-4 up to 15 integer digits and
// scientific otherwise. The decimal separator is always the full stop, the
// only one the exchange-file reader takes. Negative zero is written "0": it
// compares equal to 0 and a sign on zero means nothing in a drawing. A value
// that is no finite number is written "0", the value the reader would give it.
//
// The shortest digits that read back as x are found first (much cheaper than
// rounding to a fixed count). When there are at most 15 of them they are the
// 15-digit rounding as well: a double lies within half its own spacing of its
// shortest digits, and that is less than half a unit in the 15th digit, so the
// rounding lands on them. That holds for normal numbers only: below the least
// normal one the spacing no longer shrinks with the number, so those, and
// digits beyond 15, are rounded the plain way.
std::size_t RealToChars(Double x, char* out) {
  if (!std::isfinite(x) || x == 0.0) return Zero(out);
  const double magnitude = std::fabs(x);
  if (magnitude > kLargest15) return Largest15(x < 0, out);
  if (magnitude < std::numeric_limits<Double>::min()) {
    return myfunc_internal::RealToCharsPlain(x, out);
  }
  // Most coordinates have a few decimals: the coarsest grid of 1, 0.1, 0.01 ...
  // whose nearest point reads back as x gives those shortest digits directly.
  // (Only the nearest point of a grid can lie within half a spacing of x, and a
  // coarser grid means fewer digits.) A point that reads back as x lies within
  // a few units in the last place of the scaled x, so only a grid passing that
  // cheap test is checked by the division that decides.
  if (magnitude < 1e15) {
    for (int k = 0; k < kGrids; ++k) {
      const double scaled = magnitude * kExactPowers[k];
      if (scaled >= 1e15) break;
      // The nearest whole number, ties to even as nearbyint: adding and taking
      // away 2^52 rounds away the fraction of any number below 2^52.
      const double m = (scaled + kTwoTo52) - kTwoTo52;
      if (std::fabs(scaled - m) <= scaled * kNearPoint && m != 0.0 &&
          m / kExactPowers[k] == magnitude)
        return GridText(x < 0, static_cast<std::uint64_t>(m), k, out);
    }
  }
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  bool negative = false;
  char digits[17];
  int nd = 0;
  int exponent = SplitScientific(buf, r.ptr, negative, digits, nd);
  if (nd > 15 && !RoundShortest(digits, nd, exponent)) {
    return myfunc_internal::RealToCharsPlain(x, out);
  }
  return FormatDigits(negative, digits, nd, exponent, out);
}

std::size_t RealToChars(Double x, char16_t* out) {
  char text[kRealTextRoom];
  const std::size_t n = RealToChars(x, text);
  std::copy(text, text + n, out);
  return n;
}

string RealToText(Double x) {
  char16_t buf[kRealTextRoom];
  return string(buf, RealToChars(x, buf));
}

}  // namespace jww
