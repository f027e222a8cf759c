// Unit MyFunc: numbers read from texts, and from the bytes of a line not yet
// decoded. Every reader is total: a text that is no number gives 0.
#include "support/MyFunc.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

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

}  // namespace jww
