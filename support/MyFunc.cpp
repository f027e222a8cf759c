// Unit MyFunc: number conversion, text helpers and thin wrappers over the
// platform services. Every routine is total: bad input gives the documented
// fallback, nothing throws.
#include "support/MyFunc.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "platform/Platform.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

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

// A sign is taken only before decimal digits: the hexadecimal forms are bit
// patterns ($FFFFFFFF is -1), so "-$1" has no clear meaning and reads as 0.
Integer StrToIntZ(std::u16string_view s) {
  std::size_t i = SkipBlanks(s);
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
    return static_cast<Integer>(static_cast<std::uint32_t>(v));
  }

  bool negative = false;
  if (s[i] == u'+' || s[i] == u'-') {
    negative = s[i] == u'-';
    ++i;
  }
  if (i == s.size()) return 0;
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

// The grammar is checked here; std::from_chars then rounds to the nearest
// double. A value beyond the finite range reads as 0, like any other text that
// is no usable number, so that no infinity can reach a written line.
Double StrToRealZ(std::u16string_view s) {
  std::size_t i = SkipBlanks(s);
  if (i == s.size()) return 0.0;
  const std::size_t start = i;
  if (s[i] == u'+' || s[i] == u'-') ++i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return 0.0;
  }
  if (i != s.size()) return 0.0;

  // Every code unit is ASCII now; from_chars takes no leading "+".
  std::string ascii;
  ascii.reserve(s.size() - start);
  for (std::size_t k = start; k < s.size(); ++k) {
    if (k == start && s[k] == u'+') continue;
    ascii.push_back(static_cast<char>(s[k]));
  }
  double value = 0.0;
  const auto r =
      std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small: the nearest double is zero. Too large: no usable number.
    return 0.0;
  }
  if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size() || !std::isfinite(value)) {
    return 0.0;
  }
  return value;
}

// At most 15 significant digits, plain from 1E-4 up to 15 integer digits and
// scientific otherwise. The decimal separator is always the full stop, the
// only one the exchange-file reader takes. Negative zero is written "0": it
// compares equal to 0 and a sign on zero means nothing in a drawing. A value
// that is no finite number is written "0", the value the reader would give it.
string RealToText(Double x) {
  if (!std::isfinite(x) || x == 0.0) return u"0";

  // d.dddddddddddddde[+-]xx, correctly rounded to 15 significant digits.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  const char* p = buf;
  const char* end = r.ptr;
  const bool negative = *p == '-';
  if (negative) ++p;

  char digits[16];
  int nd = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits[nd++] = *p;
  }
  // to_chars writes no terminator: the exponent ends where its output ends.
  int exponent = 0;
  const char* e = p + 1;
  if (e < end && *e == '+') ++e;
  std::from_chars(e, end, exponent);
  while (nd > 1 && digits[nd - 1] == '0') --nd;

  string out;
  out.reserve(24);
  if (negative) out.push_back(u'-');
  if (exponent < -4 || exponent >= 15) {
    out.push_back(static_cast<char16_t>(digits[0]));
    if (nd > 1) {
      out.push_back(u'.');
      for (int k = 1; k < nd; ++k) out.push_back(static_cast<char16_t>(digits[k]));
    }
    out.push_back(u'E');
    if (exponent < 0) {
      out.push_back(u'-');
      exponent = -exponent;
    }
    out += IntToText(exponent);
  } else if (exponent >= 0) {
    for (int k = 0; k <= exponent; ++k) {
      out.push_back(k < nd ? static_cast<char16_t>(digits[k]) : u'0');
    }
    if (nd > exponent + 1) {
      out.push_back(u'.');
      for (int k = exponent + 1; k < nd; ++k) out.push_back(static_cast<char16_t>(digits[k]));
    }
  } else {
    out += u"0.";
    for (int k = 0; k < -exponent - 1; ++k) out.push_back(u'0');
    for (int k = 0; k < nd; ++k) out.push_back(static_cast<char16_t>(digits[k]));
  }
  return out;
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

Integer MakeRGB(Integer r, Integer g, Integer b) {
  // Wrapping arithmetic: no range checks, and no undefined overflow either.
  const std::uint32_t v = static_cast<std::uint32_t>(r) + static_cast<std::uint32_t>(g) * 256u +
                          static_cast<std::uint32_t>(b) * 65536u;
  return static_cast<Integer>(v);
}
