// The support routines: the number grammar and number texts (checked against
// Python as an independent reference), the tolerance helpers, the text helpers
// and the file and keyboard wrappers.
#include "support/MyFunc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "src/platform/Platform.h"
#include "src/support/MyFuncInternal.h"
#include "tests/TestSupport.h"

namespace jww {

namespace {

// Runs a Python script with the given standard input and returns its output.
std::string RunPython(const TempDir& dir, const std::string& script, const std::string& input) {
  // Script and data travel through files, so only the two paths have to pass through the shell.
  // Any failure gives an empty string, which callers notice because the number of output lines no
  // longer matches.
  const std::string scriptFile = dir.File("ref.py");
  const std::string inFile = dir.File("ref.in");
  if (!WriteBytes(scriptFile, script) || !WriteBytes(inFile, input)) return {};
  const std::string cmd = "python3 '" + scriptFile + "' < '" + inFile + "'";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buf[65536];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, got);
  // A non-zero exit status throws away what was read, so a script that stops halfway cannot pass
  // for a complete reference. A missing python3 ends here too, since the shell itself starts and
  // then reports failure.
  if (::pclose(pipe) != 0) return {};
  return out;
}

// A final newline does not produce an extra empty entry, so the number of lines equals the number
// of values printed. Empty text gives an empty list.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The %a form writes a finite double exactly, so two values that differ in the last bit give
// different texts. It also keeps the sign of zero, which == ignores. Python's float.fromhex reads
// the same form back without rounding.
std::string Hex(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

}  // namespace

TEST(StrToIntZ, Grammar) {
  struct Case {
    const char16_t* text;
    Integer value;
  };
  // Refusal is reported as 0, the same value that the text "0" gives. Decimal texts must fit the
  // signed 32-bit range, but hexadecimal ones are read as a 32-bit pattern, so $FFFFFFFF is -1. It
  // is the value that is limited, not the digit count: $000000001 has nine digits and gives 1,
  // while $100000000 needs a 33rd bit and gives 0. Leading spaces are skipped; a leading tab or
  // ideographic space makes the text invalid.
  const Case cases[] = {
      {u"", 0},
      {u"0", 0},
      {u"42", 42},
      {u"0012", 12},
      {u"   12", 12},
      {u"+7", 7},
      {u"-7", -7},
      {u" -7", -7},
      {u"2147483647", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"2147483648", 0},
      {u"-2147483649", 0},
      {u"99999999999999999999", 0},
      {u"$FF", 255},
      {u"$ff", 255},
      {u"$FFFFFFFF", -1},
      {u"$80000000", INT32_MIN},
      {u"$000000001", 1},
      {u"$100000000", 0},
      {u"x1A", 26},
      {u"X1a", 26},
      {u"0x10", 16},
      {u"0X10", 16},
      {u" $1", 1},
      // Not numbers.
      {u"12 ", 0},
      {u" ", 0},
      {u"+", 0},
      {u"-", 0},
      {u"$", 0},
      {u"0x", 0},
      {u"$G", 0},
      {u"0x1g", 0},
      {u"12a", 0},
      {u"1.5", 0},
      {u"1e3", 0},
      {u"--5", 0},
      {u"- 5", 0},
      {u"\t5", 0},
      {u"\u30005", 0},
      {u"\uFF11\uFF12", 0},
      // A sign before a hexadecimal form negates its 32-bit pattern, wrapping.
      {u"-$10", -16},
      {u"+$1F", 31},
      {u"-0x10", -16},
      {u"-X10", -16},
      {u"-x10", -16},
      {u"+0X1a", 26},
      {u" -$1", -1},
      {u"-$FFFFFFFF", 1},
      {u"-$80000000", INT32_MIN},
      {u"-$7FFFFFFF", -INT32_MAX},
      {u"-$0", 0},
      {u"-$100000000", 0},
      {u"- $10", 0},
      {u"+-$10", 0},
      {u"--$10", 0},
      {u"-$", 0},
      {u"+0x", 0},
      {u"-X", 0},
      {u"$-10", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToIntZ(c.text), c.value) << U8(c.text);
  }
}

TEST(IntToText, Decimal) {
  EXPECT_EQ(IntToText(0), u"0");
  EXPECT_EQ(IntToText(255), u"255");
  EXPECT_EQ(IntToText(-1), u"-1");
  EXPECT_EQ(IntToText(INT32_MAX), u"2147483647");
  // The smallest value has no positive counterpart in 32 bits, so a conversion that first negates
  // the number in that type would fail here.
  EXPECT_EQ(IntToText(INT32_MIN), u"-2147483648");
}

TEST(StrToRealZ, Grammar) {
  struct Case {
    const char16_t* text;
    double value;
    bool number;  // has the grammar's form, whatever value it reads as
  };
  const Case cases[] = {
      {u"0", 0.0, true},
      {u"12.5", 12.5, true},
      {u"  12.5", 12.5, true},
      {u"+2", 2.0, true},
      {u"-0.25", -0.25, true},
      {u"5.", 5.0, true},
      {u".5", 0.5, true},
      {u"-.5", -0.5, true},
      {u"1E3", 1000.0, true},
      {u"1e-3", 0.001, true},
      {u"1.5E+2", 150.0, true},
      {u"0.1", 0.1, true},
      {u"1.7976931348623157e308", DBL_MAX, true},
      {u"4.9406564584124654e-324", 4.9406564584124654e-324, true},
      // Beyond the finite range: no usable number, though of a number's form.
      // Below it: the nearest double, zero.
      {u"1e400", 0.0, true},
      {u"-1e400", 0.0, true},
      {u"1e-400", 0.0, true},
      // Not numbers.
      {u"", 0.0, false},
      {u" ", 0.0, false},
      {u".", 0.0, false},
      {u"-.", 0.0, false},
      {u"+", 0.0, false},
      {u"e5", 0.0, false},
      {u".e5", 0.0, false},
      {u"1e", 0.0, false},
      {u"1e+", 0.0, false},
      {u"1.5 ", 0.0, false},
      {u"1,5", 0.0, false},
      {u"1.2.3", 0.0, false},
      {u"$10", 0.0, false},
      {u"0x10", 0.0, false},
      {u"inf", 0.0, false},
      {u"nan", 0.0, false},
      {u"\t1", 0.0, false},
      {u"\uFF11", 0.0, false},
  };
  for (const auto& c : cases) {
    // The comparison is exact: the reader must find the same double that the compiler finds for
    // the literal, not merely one close to it.
    EXPECT_EQ(StrToRealZ(c.text), c.value) << U8(c.text);
    // The form is checked separately because the value 0 is ambiguous: "1e400" and "1,5" both read
    // as 0, but only the first is written as a number.
    EXPECT_EQ(myfunc_internal::IsRealText(c.text), c.number) << U8(c.text);
  }
}

// Generated texts, legal and not, read by Python's float() behind the same
// grammar written as a regular expression.
TEST(StrToRealZ, AgreesWithPythonOnGeneratedTexts) {
  // The fixed seed repeats the same texts from run to run, so a reported failure can be
  // reproduced.
  std::mt19937_64 rng(20240611);
  // Gives 0 to n - 1; n must be positive, since it is the divisor.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string alphabet = "0123456789";
  std::vector<std::string> texts;
  for (int k = 0; k < 20000; ++k) {
    std::string s(static_cast<std::size_t>(pick(4) == 0 ? pick(3) : 0), ' ');
    if (pick(3) == 0) s += "+-"[pick(2)];
    // One text in five gets no integer digits, which leaves ".5" or, without a fraction, an
    // illegal text. A quarter of the others may have up to 25 digits, more than a double can hold,
    // so rounding is exercised as well.
    const int intDigits = pick(5) == 0 ? 0 : 1 + pick(pick(4) == 0 ? 25 : 6);
    for (int d = 0; d < intDigits; ++d) s += alphabet[static_cast<std::size_t>(pick(10))];
    if (pick(2) == 0) {
      s += '.';
      // A third of the points get no digits after them. "5." is legal, but a lone "." is not.
      const int fracDigits = pick(3) == 0 ? 0 : 1 + pick(20);
      for (int d = 0; d < fracDigits; ++d) s += alphabet[static_cast<std::size_t>(pick(10))];
    }
    if (pick(3) == 0) {
      s += "eE"[pick(2)];
      if (pick(2) == 0) s += "+-"[pick(2)];
      // Exponents up to 449 pass both ends of the double range, so overflow to no usable number
      // and underflow to zero both occur.
      const int e = pick(4) == 0 ? pick(450) : pick(30);
      // One exponent in twenty loses its digits and leaves a text such as "1e", which must be
      // refused.
      if (pick(20) != 0) s += std::to_string(e);
    }
    // Three of the 25 outcomes alter the text, but not always into an illegal one: a point put
    // into "12" gives "1.2". The generator therefore makes no claim about validity and leaves that
    // to the reference.
    switch (pick(25)) {  // occasional damage
      case 0:
        s += ' ';
        break;
      case 1:
        s += 'x';
        break;
      case 2:
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), '.');
        break;
      default:
        break;
    }
    texts.push_back(s);
  }
  std::string input;
  // One text goes on each line, including empty ones and those with leading spaces. The script
  // splits on the newline alone and drops only the last piece, so line k of its answer belongs to
  // text k.
  for (const auto& t : texts) input += t + "\n";

  // The pattern has to come first, because float() by itself also accepts trailing blanks, "inf"
  // and "nan". Infinities from an overflowing exponent are turned into 0, as StrToRealZ does.
  // Results are printed in hexadecimal so that no decimal rounding comes between the two readers.
  const std::string script = R"PY(
import re, sys
grammar = re.compile(r'^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$')
for line in sys.stdin.read().split('\n')[:-1]:
    v = float(line) if grammar.match(line) else 0.0
    if v != v or v in (float('inf'), float('-inf')):
        v = 0.0
    print(v.hex())
)PY";
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const auto out = SplitLines(RunPython(dir, script, input));
  // A mismatch must end the test, since the loop below indexes out by the position of the text.
  ASSERT_EQ(out.size(), texts.size()) << "python3 must be installed";
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const double expected = std::strtod(out[k].c_str(), nullptr);  // hexadecimal float
    const double got = StrToRealZ(U16(texts[k]));
    // Zero is compared by value because Hex would tell -0 from 0: Python reads "-0" as negative
    // zero, and the sign is left open here.
    if (expected == 0.0) {
      EXPECT_EQ(got, 0.0) << texts[k];
    } else {
      EXPECT_EQ(Hex(got), Hex(expected)) << texts[k];
    }
  }
}

TEST(RealToText, Forms) {
  struct Case {
    double value;
    const char16_t* text;
  };
  const Case cases[] = {
      {0.0, u"0"},
      {50.0, u"50"},
      {12.5, u"12.5"},
      {0.1, u"0.1"},
      {-0.5, u"-0.5"},
      {-420.0, u"-420"},
      {1.0 / 3.0, u"0.333333333333333"},
      {2.0 / 3.0, u"0.666666666666667"},
      {0.1 + 0.2, u"0.3"},
      // The switch to scientific notation below 1E-4 ...
      {0.0001, u"0.0001"},
      {0.00012345, u"0.00012345"},
      {0.00009999, u"9.999E-5"},
      {1e-5, u"1E-5"},
      {-1e-5, u"-1E-5"},
      // ... and beyond 15 integer digits, also when rounding adds the 16th.
      {1e14, u"100000000000000"},
      {123456789012345.0, u"123456789012345"},
      {999999999999999.0, u"999999999999999"},
      {999999999999999.9, u"1E15"},
      {1e15, u"1E15"},
      {1234567890123456.0, u"1.23456789012346E15"},
      {1.5e20, u"1.5E20"},
      {1e100, u"1E100"},
      {1e-300, u"1E-300"},
      // Rounded to nearest, the largest doubles would be written past the
      // largest double; toward zero they read back as a number of their size.
      {DBL_MAX, u"1.79769313486231E308"},
      {-DBL_MAX, u"-1.79769313486231E308"},
      {1.797693134862315e308, u"1.79769313486231E308"},
      {1.79769313486231e308, u"1.79769313486231E308"},
      {1.79769313486230e308, u"1.7976931348623E308"},
      {4.9406564584124654e-324, u"4.94065645841247E-324"},
      // Zero has no sign in a drawing; non-numbers are written as the reader takes them.
      {-0.0, u"0"},
      {std::numeric_limits<double>::infinity(), u"0"},
      {-std::numeric_limits<double>::infinity(), u"0"},
      {std::numeric_limits<double>::quiet_NaN(), u"0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RealToText(c.value), c.text) << Hex(c.value);
  }
}

// Generated values written by Python's '%.15G', with its exponent brought to
// the written form (no "+", no leading zeros).
TEST(RealToText, AgreesWithPythonOnGeneratedValues) {
  std::mt19937_64 rng(7);
  std::vector<double> values;
  for (int k = 0; k < 20000; ++k) {
    double v;
    // The four kinds of value take turns, 5000 of each.
    switch (k % 4) {
      case 0: {  // any finite bit pattern
        // Random bits reach extreme exponents and subnormal numbers that decimal recipes seldom
        // hit. Infinities and NaN are replaced, because RealToText writes them as 0 while Python
        // would write their names.
        std::uint64_t bits = rng();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) v = 1.0;
        break;
      }
      case 1:  // decimal values of up to 17 digits around the format switches
        // The digits run up to 17 places and the exponent from -25 to 14, so both switches of
        // notation are crossed. Reading the joined text with strtod rounds once, where scaling by
        // a power of ten would round again.
        v = std::strtod((std::to_string(rng() % 100000000000000000ull) + "e" +
                         std::to_string(static_cast<int>(rng() % 40) - 25))
                            .c_str(),
                        nullptr);
        break;
      case 2: {  // next to powers of ten
        // Takes the double directly below or above a power from 1E-20 to 1E19. The one just below
        // 1E15 is the hard kind: rounded to 15 digits it carries into a further place, and the
        // notation must be chosen after that carry.
        const double p = std::pow(10.0, static_cast<int>(rng() % 40) - 20);
        v = (rng() & 1) ? std::nextafter(p, 0.0) : std::nextafter(p, 1e300);
        break;
      }
      default:  // short coordinates
        // The cast to a signed type comes before the subtraction, which would otherwise wrap round
        // for remainders below 1000000. The results run from -1000 to 1000 in steps of 0.001.
        v = static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000) / 1000.0;
        break;
    }
    if (rng() & 1) v = -v;
    // Negative zero compares equal to 0.0, so this assignment removes its sign. Python would write
    // "-0" where RealToText writes "0".
    if (v == 0.0) v = 0.0;  // the sign of zero is a choice of our own, tested above
    values.push_back(v);
  }
  std::string input;
  // The hexadecimal form hands Python exactly the same double, so any difference comes from the
  // formatting alone.
  for (double v : values) input += Hex(v) + "\n";

  // '%.15G' changes notation at the same places, below 1E-4 and from 1E15 on, but writes exponents
  // as E-05 and E+15. The substitution turns these into E-5 and E15.
  const std::string reference = R"PY(
import re, sys
def exp(m):
    sign, digits = m.group(1), m.group(2).lstrip('0') or '0'
    return 'E' + ('-' if sign == '-' else '') + digits
for line in sys.stdin.read().split():
    print(re.sub(r'E([+-])([0-9]+)$', exp, '%.15G' % float.fromhex(line)))
)PY";
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const auto out = SplitLines(RunPython(dir, reference, input));
  ASSERT_EQ(out.size(), values.size()) << "python3 must be installed";
  for (std::size_t k = 0; k < values.size(); ++k) {
    EXPECT_EQ(RealToText(values[k]), U16(out[k])) << Hex(values[k]);
  }
}

TEST(Tolerance, BoundaryInBothDirections) {
  // The double nearest to 1e-10 lies just above the bound.
  EXPECT_FALSE(BelowTolerance(1e-10));
  EXPECT_FALSE(BelowTolerance(-1e-10));
  // NearZero includes its bound and still refuses the double 1e-10, so kTolerance must be slightly
  // smaller than that double. Storing the constant as a double would make this line fail.
  EXPECT_FALSE(NearZero(1e-10));
  EXPECT_FALSE(NearZero(-1e-10));
  EXPECT_TRUE(BelowTolerance(9e-11));
  EXPECT_TRUE(BelowTolerance(-9e-11));
  EXPECT_TRUE(NearZero(9e-11));
  EXPECT_TRUE(NearZero(-9e-11));
  EXPECT_TRUE(BelowTolerance(0.0));
  // The bound itself: at most, but not below.
  EXPECT_TRUE(NearZero(kTolerance));
  EXPECT_FALSE(BelowTolerance(kTolerance));

  // The two axes are judged separately, not by distance. The points (0, 0) and (9e-11, -9e-11) are
  // about 1.27e-10 apart and still coincide, because neither difference exceeds the bound.
  EXPECT_TRUE(PointsCoincide(0, 0, 0, 0));
  EXPECT_TRUE(PointsCoincide(0, 0, 9e-11, -9e-11));
  EXPECT_FALSE(PointsCoincide(0, 0, 1e-10, 0));
  EXPECT_FALSE(PointsCoincide(0, 0, 0, 1e-10));
  // One close axis is not enough: x agrees within the tolerance, but y differs by 1.
  EXPECT_FALSE(PointsCoincide(0, 0, 5e-11, 1.0));
  // The difference is taken in extended precision, not rounded to a double first.
  EXPECT_TRUE(PointsCoincide(1.0, 1.0, 1.0 + 5e-11, 1.0));
}

// Results are compared exactly, which works because the 3-4-5 triangles and the straight distances
// come out as whole numbers or as whole numbers scaled by a power of two. For the scaled triangle
// the squares reach 9 * 2^1200, while a double ends just below 2^1024.
TEST(PointDistance, ExtendedPrecision) {
  EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);
  EXPECT_EQ(PointDistance(3, 4, 0, 0), 5.0);
  EXPECT_EQ(PointDistance(1, 1, 1, 1), 0.0);
  // The squares overflow a double but not the extended type.
  EXPECT_EQ(PointDistance(0, 0, std::ldexp(3.0, 600), std::ldexp(4.0, 600)), std::ldexp(5.0, 600));
  EXPECT_EQ(PointDistance(-1.5, 0, 1.5, 0), 3.0);
}

TEST(TextHelpers, PositionsAndCuts) {
  const string s = u"abc";
  EXPECT_EQ(TextLength(u""), 0);
  EXPECT_EQ(TextLength(u"a\U0001F600"), 3);  // code units, not characters

  EXPECT_EQ(TextCharAt(s, 0), u"a");
  EXPECT_EQ(TextCharAt(s, 2), u"c");
  EXPECT_EQ(TextCharAt(s, 3), u"");  // outside: empty, never a fault
  EXPECT_EQ(TextCharAt(s, -1), u"");

  struct PosCase {
    const char16_t* sub;
    const char16_t* text;
    Integer pos;
  };
  // Positions count from 0 and the first match wins: "bc" in "abcbc" gives 1, not 3. An empty
  // search text counts as not found, unlike string::find, which would report position 0.
  const PosCase pos[] = {{u"a", u"abc", 0},    {u"bc", u"abcbc", 1}, {u"d", u"abc", -1},
                         {u"", u"abc", -1},    {u"a", u"", -1},      {u"", u"", -1},
                         {u"abcd", u"abc", -1}};
  for (const auto& c : pos) EXPECT_EQ(TextPos(c.sub, c.text), c.pos) << U8(c.sub);

  struct FromCase {
    Integer i;
    const char16_t* rest;
  };
  // A start before the text is moved to 0, and a start at or past its end gives an empty text.
  const FromCase from[] = {{-5, u"abc"}, {0, u"abc"}, {2, u"c"}, {3, u""}, {99, u""}};
  for (const auto& c : from) EXPECT_EQ(TextFrom(s, c.i), c.rest) << c.i;

  struct MidCase {
    Integer i, n;
    const char16_t* part;
  };
  // A negative start is moved to 0 without shortening the count, so {-2, 2} gives "ab" and not an
  // empty text. The INT32_MAX rows would overflow if start and count were added in 32 bits, so the
  // count has to be limited by what is left of the text.
  const MidCase mid[] = {{0, 2, u"ab"}, {1, 99, u"bc"}, {-2, 2, u"ab"},        {1, 0, u""},
                         {1, -1, u""},  {3, 1, u""},    {1, INT32_MAX, u"bc"}, {INT32_MAX, 1, u""}};
  for (const auto& c : mid) EXPECT_EQ(TextMid(s, c.i, c.n), c.part) << c.i << "," << c.n;
}

TEST(TextHelpers, StripBlanks) {
  // Goes through the kinds that are removed: the ordinary space, the ideographic space U+3000 and
  // the control characters below the space, here tab, CR, LF and 0x1F.
  EXPECT_EQ(StripBlanks(u" a\u3000b\tc\r\n\x1f"), u"abc");
  EXPECT_EQ(StripBlanks(u"\x7f\u00a0x"), u"\x7f\u00a0x");  // only the three kinds go
  EXPECT_EQ(StripBlanks(u""), u"");
}

TEST(TextHelpers, CharacterClasses) {
  struct Case {
    const char16_t* c;
    bool halfWidth;
  };
  // The rows stand on both sides of each edge: space to "~" is half-width, and so is U+FF61 to
  // U+FF9F, the half-width katakana block. The text must be exactly one code unit, so an empty
  // text and "ab" are both refused.
  const Case cases[] = {{u" ", true},       {u"~", true},       {u"A", true},
                        {u"\x7f", false},   {u"\x1f", false},   {u"\uFF60", false},
                        {u"\uFF61", true},  {u"\uFF71", true},  {u"\uFF9F", true},
                        {u"\uFFA0", false}, {u"\u3042", false}, {u"", false},
                        {u"ab", false}};
  for (const auto& c : cases) EXPECT_EQ(IsHalfWidth(c.c), c.halfWidth) << U8(c.c);

  // The result is 1 for the first half of a surrogate pair (D800 to DBFF), 2 for the second half
  // (DC00 to DFFF) and 0 for any other unit. The values tested are the ends of the ranges and
  // their neighbours.
  EXPECT_EQ(SurrogateKind(0xD7FF), 0);
  EXPECT_EQ(SurrogateKind(0xD800), 1);
  EXPECT_EQ(SurrogateKind(0xDBFF), 1);
  EXPECT_EQ(SurrogateKind(0xDC00), 2);
  EXPECT_EQ(SurrogateKind(0xDFFF), 2);
  EXPECT_EQ(SurrogateKind(0xE000), 0);
  EXPECT_EQ(SurrogateKind(u'a'), 0);
}

TEST(MakeRGB, PacksWithoutRangeChecks) {
  // Red sits in the lowest byte, green is worth 256 times as much and blue 65536 times, so pure
  // green is 255 * 256 = 65280.
  EXPECT_EQ(MakeRGB(255, 0, 0), 255);
  EXPECT_EQ(MakeRGB(0, 255, 0), 65280);
  EXPECT_EQ(MakeRGB(0, 0, 255), 16711680);
  EXPECT_EQ(MakeRGB(255, 255, 255), 16777215);
  // A component that is too large runs into the next byte: red 256 gives the same number as green
  // 1.
  EXPECT_EQ(MakeRGB(256, 0, 0), 256);
  EXPECT_EQ(MakeRGB(-1, 0, 0), -1);
}

TEST(Files, ThereAndErase) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(WriteBytes(dir.File("a.txt"), "x"));
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
  // The name is given as UTF-8 bytes here and as UTF-16 below, so the wrappers must convert it
  // back to exactly these bytes to find the file.
  ASSERT_TRUE(WriteBytes(dir.File("\xE5\xAF\xB8.txt"), "y"));  // 寸.txt

  EXPECT_FALSE(FileThere(u""));
  EXPECT_TRUE(FileThere(dir.U16File("a.txt")));
  EXPECT_TRUE(FileThere(dir.U16File("\xE5\xAF\xB8.txt")));
  EXPECT_FALSE(FileThere(dir.U16File("sub")));
  EXPECT_FALSE(FileThere(dir.U16File("missing")));

  EXPECT_FALSE(FileErase(u""));
  EXPECT_FALSE(FileErase(dir.U16File("missing")));
  EXPECT_FALSE(FileErase(dir.U16File("sub")));
  // Asked through the standard library, because FileThere answers false for a directory whether or
  // not it still exists.
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("sub")));
  // Not a file: a device is never removed, whatever the program's rights.
  EXPECT_FALSE(FileThere(u"/dev/null"));
  EXPECT_FALSE(FileErase(u"/dev/null"));
  // FileThere cannot confirm this either, as it also reports false for devices.
  EXPECT_TRUE(std::filesystem::exists("/dev/null"));
  EXPECT_TRUE(FileThere(dir.U16File("a.txt")));
  EXPECT_TRUE(FileErase(dir.U16File("a.txt")));
  EXPECT_FALSE(FileThere(dir.U16File("a.txt")));
  EXPECT_TRUE(FileErase(dir.U16File("\xE5\xAF\xB8.txt")));

  // A name with no exact file-system form never reaches another file.
  ASSERT_TRUE(WriteBytes(dir.File("b"), "z"));
  // The name continues after a NUL character. Handed over as a C string it would end there and
  // mean the existing file "b", so both calls have to refuse it, and the last check shows that "b"
  // is still present.
  EXPECT_FALSE(FileThere(dir.U16File("b") + u'\0' + u"x"));
  EXPECT_FALSE(FileErase(dir.U16File("b") + u'\0' + u"x"));
  EXPECT_TRUE(FileThere(dir.U16File("b")));
}

// The directory is everything up to and including the last slash. A bare program name therefore
// gives an empty text, "/circle" gives "/", and a dot within a directory name has no effect.
TEST(ProgramDir, IsTheProgramsDirectoryWithItsSeparator) {
  const struct {
    const char16_t* program;
    const char16_t* dir;
  } cases[] = {{u"/opt/tools/circle", u"/opt/tools/"}, {u"/circle", u"/"}, {u"circle", u""},
               {u"/opt/t.d/circle.bin", u"/opt/t.d/"}};
  for (const auto& c : cases) {
    platform::SetProgramFilePathForTesting(c.program);
    EXPECT_EQ(ProgramDir(), c.dir) << std::string(c.program, c.program + 3);
  }
  // An empty path ends the substitution, so the checks below see the real program path.
  platform::SetProgramFilePathForTesting(u"");
  // This test program's own directory.
  const string dir = ProgramDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), u'/');
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The next check finds no further slash, which shows that no directory level was left out.
  EXPECT_EQ(platform::ProgramFilePath().rfind(dir, 0), 0u);
  EXPECT_EQ(platform::ProgramFilePath().find(u'/', dir.size()), string::npos);
}

TEST(EscapeDown, FollowsTheKeySource) {
  int queries = 0;
  // The source reports the key as down from its third query on. It holds a reference to the local
  // counter, so it must be taken out again before this test returns.
  platform::SetEscapeKeySource([&] { return ++queries >= 3; });
  EXPECT_FALSE(EscapeDown());
  EXPECT_FALSE(EscapeDown());
  EXPECT_TRUE(EscapeDown());
  EXPECT_TRUE(EscapeDown());
  // Four calls made four queries: the key is asked anew each time, and a key once seen as down is
  // not remembered.
  EXPECT_EQ(queries, 4);
  // An empty function removes the substitute and brings back the live key.
  platform::SetEscapeKeySource({});
  // The live key: without a desktop it reads as up; with one, nobody is pressing it.
  EXPECT_FALSE(EscapeDown());
}

}  // namespace jww
