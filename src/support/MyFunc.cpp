// Unit MyFunc: number conversion, text helpers and thin wrappers over the
// platform services. Every routine is total: bad input gives the documented
// fallback, nothing throws.
#include "support/MyFunc.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <limits>
#include <system_error>

#include "src/platform/Platform.h"
#include "src/support/MyFuncInternal.h"

namespace jww {

namespace {

template <class Char>
bool IsDigit(Char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

std::size_t SkipBlanks(std::u16string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return i;
}

string Widen(const char* first, const char* last) { return string(first, last); }

}  // namespace

// The sign stands before either form. Hexadecimal digits are a 32-bit pattern
// ($FFFFFFFF is -1); the sign then negates it with 32-bit wrapping, so "-$10"
// is -16 and "-$80000000" stays INT32_MIN.
Integer StrToIntZ(std::u16string_view s) {
  std::size_t i = SkipBlanks(s);
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  if (i == s.size()) return 0;

  const bool hex = s[i] == u'$' || s[i] == u'x' || s[i] == u'X' ||
                   (s[i] == u'0' && i + 1 < s.size() && (s[i + 1] == u'x' || s[i + 1] == u'X'));
  if (hex) {
    i += (s[i] == u'0') ? 2 : 1;
    if (i == s.size()) return 0;
    std::uint64_t v = 0;
    for (; i < s.size(); ++i) {
      const int d = HexValue(s[i]);
      if (d < 0) return 0;
      v = v * 16 + static_cast<unsigned>(d);
      if (v > 0xFFFFFFFFull) return 0;
    }
    const auto pattern = static_cast<std::uint32_t>(v);
    return static_cast<Integer>(negative ? 0u - pattern : pattern);
  }

  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return 0;
    v = v * 10 + (s[i] - u'0');
    if (v > limit) return 0;
  }
  return static_cast<Integer>(negative ? -v : v);
}

string IntToText(Integer n) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  return Widen(buf, r.ptr);
}

namespace {

using myfunc_internal::kExactPowers;

// The text from `first` on (every code unit ASCII, the grammar checked) read by
// std::from_chars, which rounds to the nearest double. A value beyond the
// finite range gives 0.
template <class Char>
Double FromChars(std::basic_string_view<Char> s, std::size_t first) {
  // from_chars takes no leading "+".
  if (s[first] == '+') ++first;
  const std::size_t n = s.size() - first;
  char stack[64];
  std::string heap;
  char* ascii = stack;
  if (n > sizeof stack) {
    heap.resize(n);
    ascii = heap.data();
  }
  for (std::size_t k = 0; k < n; ++k) ascii[k] = static_cast<char>(s[first + k]);
  double value = 0.0;
  const auto r = std::from_chars(ascii, ascii + n, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small: the nearest double is zero. Too large: no usable number.
    return 0.0;
  }
  if (r.ec != std::errc() || r.ptr != ascii + n || !std::isfinite(value)) return 0.0;
  return value;
}

// A number text as the grammar cuts it: its sign, its significant digits as a
// whole number (at most 19 of them; further ones only counted), and the power
// of ten the mantissa is to be taken with; both wide enough for a line of any
// length.
struct RealParts {
  bool negative = false;
  std::uint64_t mantissa = 0;
  std::int64_t significant = 0;  // digits from the first non-zero one
  std::int64_t scale = 0;
  std::size_t start = 0;  // where the number begins, after the leading blanks
};

// Checks the grammar of StrToRealZ and gathers the digits on the way; false
// for every text that is no number. The same code reads texts and the ASCII
// bytes of a line not yet decoded.
template <class Char>
bool ScanReal(std::basic_string_view<Char> s, RealParts& p) {
  const std::size_t size = s.size();
  std::size_t i = 0;
  while (i < size && s[i] == ' ') ++i;
  if (i == size) return false;
  p.start = i;
  if (s[i] == '+' || s[i] == '-') {
    p.negative = s[i] == '-';
    ++i;
  }
  std::size_t digits = 0;
  for (; i < size && IsDigit(s[i]); ++i, ++digits) {
    if (p.significant < 19) {
      p.mantissa = p.mantissa * 10 + static_cast<unsigned>(s[i] - '0');
      if (p.mantissa != 0) ++p.significant;
    } else {
      ++p.significant, ++p.scale;  // beyond what the fast way takes
    }
  }
  if (i < size && s[i] == '.') {
    ++i;
    for (; i < size && IsDigit(s[i]); ++i, ++digits) {
      if (p.significant < 19) {
        p.mantissa = p.mantissa * 10 + static_cast<unsigned>(s[i] - '0');
        if (p.mantissa != 0) ++p.significant;
        --p.scale;
      } else {
        ++p.significant;
      }
    }
  }
  if (digits == 0) return false;
  if (i < size && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < size && (s[i] == '+' || s[i] == '-')) {
      expNegative = s[i] == '-';
      ++i;
    }
    std::size_t expDigits = 0;
    std::int64_t exponent = 0;
    for (; i < size && IsDigit(s[i]); ++i, ++expDigits) {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (expDigits == 0) return false;
    p.scale += expNegative ? -exponent : exponent;
  }
  return i == size;
}

// A number of at most 15 significant digits whose power of ten lies within
// 1e22 is exact in both parts, so one multiplication or division by the exact
// power rounds it to the nearest double, the very double std::from_chars gives;
// drawings hold almost nothing else. Every other number goes to
// std::from_chars. A value beyond the finite range reads as 0, like any other
// text that is no usable number, so that no infinity can reach a written line.
template <class Char>
Double ParseReal(std::basic_string_view<Char> s) {
  RealParts p;
  if (!ScanReal(s, p)) return 0.0;
  if (p.mantissa == 0 && p.significant == 0) return p.negative ? -0.0 : 0.0;
  if (p.significant <= 15 && p.scale >= -22 && p.scale <= 22) {
    const double m = static_cast<double>(p.mantissa);  // below 1e15: exact
    const double v = p.scale < 0 ? m / kExactPowers[-p.scale] : m * kExactPowers[p.scale];
    return p.negative ? -v : v;
  }
  return FromChars(s, p.start);
}

}  // namespace

Double StrToRealZ(std::u16string_view s) { return ParseReal(s); }

namespace myfunc_internal {
Double StrToRealZBytes(std::string_view s) { return ParseReal(s); }

bool IsRealText(std::u16string_view s) {
  RealParts p;
  return ScanReal(s, p);
}
}  // namespace myfunc_internal

namespace {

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

Double PointDistance(Double x1, Double y1, Double x2, Double y2) {
  const long double dx = static_cast<long double>(x2) - x1;
  const long double dy = static_cast<long double>(y2) - y1;
  return static_cast<Double>(std::sqrt(dx * dx + dy * dy));
}

Integer TextLength(const string& s) { return static_cast<Integer>(s.size()); }

// A position outside the text gives the empty text rather than undefined access.
string TextCharAt(const string& s, Integer i) {
  if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return string();
  return string(1, s[static_cast<std::size_t>(i)]);
}

Integer TextPos(const string& sub, const string& s) {
  if (sub.empty() || s.empty()) return -1;
  const auto at = s.find(sub);
  return at == string::npos ? -1 : static_cast<Integer>(at);
}

string TextFrom(const string& s, Integer i) {
  if (i < 0) return s;
  if (static_cast<std::size_t>(i) >= s.size()) return string();
  return s.substr(static_cast<std::size_t>(i));
}

string TextMid(const string& s, Integer i, Integer n) {
  if (n <= 0) return string();
  const std::size_t from = i < 0 ? 0 : static_cast<std::size_t>(i);
  if (from >= s.size()) return string();
  return s.substr(from, static_cast<std::size_t>(n));
}

string StripBlanks(const string& s) {
  string out;
  out.reserve(s.size());
  for (const char16_t c : s) {
    if (c == u' ' || c == u'\u3000' || c < 0x20) continue;
    out.push_back(c);
  }
  return out;
}

Boolean IsHalfWidth(const string& c) {
  if (c.size() != 1) return false;
  const char16_t u = c[0];
  return (u >= 0x20 && u <= 0x7E) || (u >= 0xFF61 && u <= 0xFF9F);
}

Integer SurrogateKind(char16_t c) {
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

Boolean FileThere(const string& name) { return !name.empty() && platform::FileExists(name); }

Boolean FileErase(const string& name) { return !name.empty() && platform::FileDelete(name); }

Boolean EscapeDown() { return platform::EscapeKeyDown(); }

string ProgramDir() {
  const string program = platform::EffectiveProgramFilePath();
  return program.substr(0, platform::FileNameStart(program));
}

Integer MakeRGB(Integer r, Integer g, Integer b) {
  // Wrapping arithmetic: no range checks, and no undefined overflow either.
  const std::uint32_t v = static_cast<std::uint32_t>(r) + static_cast<std::uint32_t>(g) * 256u +
                          static_cast<std::uint32_t>(b) * 65536u;
  return static_cast<Integer>(v);
}

}  // namespace jww
