// The number readers against a reference of their grammar, and the number writer
// read back by the reader. The reference checks the characters itself and leaves
// the value to the C library's conversions in the C locale.
#include <cerrno>
#include <cinttypes>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "support/MyFunc.h"

namespace jww {

using namespace fuzzsupport;

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The integer grammar: blanks, an optional sign, then decimal digits within the
// 32-bit range, or a hexadecimal number after "$", "x", "X", "0x" or "0X" within
// 32 bits, taken as a bit pattern that a "-" then negates with 32-bit wrapping.
// Anything else reads as 0.
Integer RefInt(const std::u16string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
  std::size_t digits = i;
  bool hex = false;
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    digits = i + 1;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    digits = i + 2;
  }
  if (digits >= s.size()) return 0;
  std::string ascii;
  for (std::size_t k = digits; k < s.size(); ++k) {
    if (!(hex ? IsHexDigit(s[k]) : IsDigit(s[k]))) return 0;
    ascii.push_back(static_cast<char>(s[k]));
  }
  errno = 0;
  if (hex) {
    const unsigned long long v = std::strtoull(ascii.c_str(), nullptr, 16);
    if (errno == ERANGE || v > 0xFFFFFFFFull) return 0;
    const auto pattern = static_cast<std::uint32_t>(v);
    return static_cast<Integer>(neg ? ~pattern + 1u : pattern);
  }
  const long long v = std::strtoll(ascii.c_str(), nullptr, 10);
  if (errno == ERANGE) return 0;
  const long long sv = neg ? -v : v;
  if (sv < INT32_MIN || sv > INT32_MAX) return 0;
  return static_cast<Integer>(sv);
}

// The real grammar: blanks, an optional sign, digits with an optional fraction
// (digits may be missing on one side of the point), an optional exponent of at
// least one digit. No value when the text is outside the grammar.
std::optional<std::string> RealText(const std::u16string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  const std::size_t start = i;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  return std::string(s.begin() + static_cast<std::ptrdiff_t>(start), s.end());
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Digits15(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  return buf;
}

}  // namespace

}  // namespace jww

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jww;
  static const bool cLocale = std::setlocale(LC_ALL, "C") != nullptr;
  (void)cLocale;
  Input in(data, size);
  const std::uint8_t mode = in.Byte();

  if (mode & 1) {
    // Doubles' bits, one after another (a value may depend on the one written
    // before it): written, then read back, each keeps 15 significant digits.
    do {
      const double x = in.Real();
      const string text = RealToText(x);
      if (!std::isfinite(x)) continue;
      // What the writer gives is a number in the reader's grammar.
      for (char16_t c : text) {
        FUZZ_CHECK(IsDigit(c) || c == u'-' || c == u'.' || c == u'E');
      }
      const Double y = StrToRealZ(text);
      const std::string ref = Digits15(x);
      // A value whose 15-digit form lies beyond the largest double cannot come back.
      if (!std::isfinite(std::strtod(ref.c_str(), nullptr))) continue;
      if (x == 0) {
        FUZZ_CHECK(y == 0);
      } else if (Digits15(y) != ref) {
        std::fprintf(stderr, "%.17g written as %s reads back as %.17g\n", x,
                     std::string(text.begin(), text.end()).c_str(), y);
        Fail("RealToText read back by StrToRealZ keeps 15 digits");
      }
    } while (!in.empty());
    return 0;
  }

  const std::u16string s = in.Units();
  FUZZ_CHECK(StrToIntZ(s) == RefInt(s));

  const Double got = StrToRealZ(s);
  const std::optional<std::string> text = RealText(s);
  if (!text) {
    FUZZ_CHECK(SameBits(got, 0.0) || got == 0);
    return 0;
  }
  errno = 0;
  const double want = std::strtod(text->c_str(), nullptr);
  // Beyond the range of a double the reader may give 0 or the infinity: both are
  // its choice, as long as it does not crash.
  if (std::isinf(want)) return 0;
  FUZZ_CHECK(got == want);
  return 0;
}
