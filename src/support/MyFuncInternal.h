// Pieces of unit MyFunc for the library's own quick paths, its tests and its
// benchmarks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "support/MyFunc.h"

namespace jww {

namespace myfunc_internal {

// RealToChars the plain way: the number rounded to 15 significant digits by the
// standard library, then laid out. RealToChars takes a quicker way to the same
// text; this one is the reference it is checked against.
std::size_t RealToCharsPlain(Double x, char* out);

// The powers of ten a double holds exactly, 1e0 to 1e22: a plain number of at most
// fifteen digits is its digits as a whole number divided by one of them.
inline constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// StrToRealZ of a text given as its bytes, each one code unit (ASCII): the
// reader takes numbers straight from a line it has not decoded.
Double StrToRealZBytes(std::string_view s);

// Whether s has the form StrToRealZ reads as a number, rather than being a text
// that it reads as 0 for want of one. A number beyond the range of a double has
// the form (and reads as 0).
bool IsRealText(std::u16string_view s);

// The plain-number reader's pieces; inline, as the reader's quick way calls
// it for every number of a line.
namespace plain_real {

inline bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

// ---- Plain numbers read straight from bytes: the digits of "ddd.ddd" as one
// whole number and the count of digits behind the full stop.

struct PlainDigits {
  std::uint64_t m = 0;
  int digits = 0;
  int fraction = 0;
};

// The digits and the one full stop from p on, a byte at a time.
inline void DigitsBytewise(const char*& p, const char* end, PlainDigits& d) {
  for (; p < end && IsDigitByte(*p); ++p, ++d.digits)
    d.m = d.m * 10 + static_cast<unsigned>(*p - '0');
  if (p < end && *p == '.') {
    for (++p; p < end && IsDigitByte(*p); ++p, ++d.digits, ++d.fraction)
      d.m = d.m * 10 + static_cast<unsigned>(*p - '0');
  }
}

// Eight bytes at p, the first of them lowest.
inline std::uint64_t Load8(const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  } else {
    std::uint64_t w = 0;
    for (int k = 0; k < 8; ++k) w |= std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
    return w;
  }
}

inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
inline constexpr std::uint64_t kMarks = 0x8080808080808080u;  // the top bit of each byte

// A mark in each byte of w that is not zero; exact, no borrow between bytes.
inline std::uint64_t NonZeroBytes(std::uint64_t w) { return (((w & kLow7) + kLow7) | w) & ~kLow7; }

// A mark in each byte of t that is above 9.
inline std::uint64_t AboveNine(std::uint64_t t) {
  return (((t & kLow7) + 0x7676767676767676u) | t) & kMarks;
}

// The eight digit values of v (the first in the lowest byte) as one number:
// they are combined in pairs (each times 10), fours (times 100) and the whole
// (times 10000), the multipliers packed so that one multiplication does each
// step for all lanes.
inline std::uint64_t EightDigits(std::uint64_t v) {
  v = v * 10 + (v >> 8);  // pairs, in every other byte
  constexpr std::uint64_t kPairsLow = 0x000000FF000000FFu;
  constexpr std::uint64_t kTimes100And1000000 = 0x000F424000000064u;  // 1000000 << 32 | 100
  constexpr std::uint64_t kTimes1And10000 = 0x0000271000000001u;      // 10000 << 32 | 1
  return ((v & kPairsLow) * kTimes100And1000000 + ((v >> 16) & kPairsLow) * kTimes1And10000) >> 32;
}

// The digits and the one full stop of a plain number within the eight bytes at
// p (at least nine readable) read as one word; false, nothing changed, for a
// number that goes on past them or holds more than one full stop.
inline bool DigitsOfWord(const char*& p, PlainDigits& d) {
  const std::uint64_t w = Load8(p);
  const std::uint64_t t = w ^ 0x3030303030303030u;  // a digit becomes 0..9
  const std::uint64_t stop = ~NonZeroBytes(w ^ 0x2E2E2E2E2E2E2E2Eu) & kMarks;  // the "." bytes
  const std::uint64_t other = AboveNine(t) & ~stop;
  int length = 8;  // of the digits and full stops from p on
  if (other != 0) {
    length = std::countr_zero(other) / 8;
  } else if (IsDigitByte(p[8]) || p[8] == '.') {
    return false;  // longer than a word
  }
  const std::uint64_t inside =
      length == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
  const std::uint64_t stops = stop & inside;
  if ((stops & (stops - 1)) != 0) return false;  // more than one full stop
  std::uint64_t values = t & inside;
  int n = length;
  int fraction = 0;
  if (stops != 0) {
    // The full stop is taken out: the digits behind it move down one byte.
    const int at = std::countr_zero(stops) / 8;
    const std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
    values = (values & below) | ((values >> 8) & ~below);
    --n;
    fraction = n - at;
  }
  if (n == 0) return false;
  // The n digit values move to the top, so the bytes below stand for leading zeros.
  d.m = EightDigits(values << (8 * (8 - n)));
  d.digits = n;
  d.fraction = fraction;
  p += length;
  return true;
}

// A plain number at the start of s; kWord: eight bytes at a time where they are there.
template <bool kWord>
inline std::size_t ReadPlain(std::string_view s, Double& value) {
  const char* const begin = s.data();
  const char* const end = begin + s.size();
  const char* p = begin;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  PlainDigits d;
  if (!kWord || end - p < 9 || !DigitsOfWord(p, d)) DigitsBytewise(p, end, d);
  if (d.digits < 1 || d.digits > 15) return 0;
  // The very operation ParseReal uses for such a number.
  const double v = static_cast<double>(d.m) / kExactPowers[d.fraction];
  value = negative ? -v : v;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace plain_real

// A plain number at the start of the bytes s: an optional sign, then 1 to 15
// digits with at most one full stop among, before or after them ("12.5", "-.5",
// "5."). The bytes it spans, and its value as StrToRealZ reads those bytes; 0,
// value untouched, when s begins with no such number. The run of digits and
// full stops is read to its end: "1.2.3" spans "1.2", "1234567890123456" is no
// plain number. Bytes after the number are not judged; eight are read at a time.
inline std::size_t ReadPlainReal(std::string_view s, Double& value) {
  return plain_real::ReadPlain<true>(s, value);
}
// The same a byte at a time: the reference that ReadPlainReal is checked against.
inline std::size_t ReadPlainRealBytewise(std::string_view s, Double& value) {
  return plain_real::ReadPlain<false>(s, value);
}

}  // namespace myfunc_internal

}  // namespace jww
