// The quick ways of reading and writing large drawings, each against the plain
// way it stands in for: numbers read without the general parser against
// std::from_chars, numbers written from shortest digits against the plain
// 15-digit rounding, file lines decoded one at a time against the whole text
// decoded at once, the written file built in one buffer from the command
// buffer (lines of ASCII as their bytes) against a list of lines encoded one by
// one, and the reused Escape answer against the clock.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"
#include "support/MyFunc.h"
#include "src/support/MyFuncInternal.h"

namespace jww {

namespace {

// ---- Writing reals.

string Plain(double x) {
  char buf[kRealTextRoom];
  const std::size_t n = myfunc_internal::RealToCharsPlain(x, buf);
  return string(buf, buf + n);
}

// The double a short decimal text reads as.
double Parsed(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

TEST(RealToText, QuickWayGivesThePlainRoundingEverywhere) {
  std::vector<double> values;
  std::mt19937_64 r(2024);
  // Any bit pattern: every exponent, subnormals, 16 and 17 shortest digits.
  for (int i = 0; i < 200000; ++i) values.push_back(std::bit_cast<double>(r()));
  // Decimals of 1 to 17 significant digits at many magnitudes, as files hold them.
  for (int digits = 1; digits <= 17; ++digits)
    for (int exp = -12; exp <= 20; ++exp)
      for (int k = 0; k < 40; ++k) {
        std::string t = std::to_string(1 + r() % 9);
        for (int d = 1; d < digits; ++d) t += static_cast<char>('0' + r() % 10);
        t += 'e';
        t += std::to_string(exp - digits + 1);
        values.push_back(Parsed(t));
        values.push_back(-Parsed(t));
      }
  // Doubles next to the half way between two 15-digit numbers: their shortest
  // digits and their exact value can lie on either side of it.
  for (int k = 0; k < 20000; ++k) {
    std::string t = std::to_string(1 + r() % 9);
    for (int d = 1; d < 15; ++d) t += static_cast<char>('0' + r() % 10);
    t += "5e" + std::to_string(static_cast<int>(r() % 40) - 20);
    double x = Parsed(t);
    for (int step = 0; step < 3; ++step) x = std::nextafter(x, 0.0);
    for (int step = 0; step < 7; ++step, x = std::nextafter(x, 1e300)) values.push_back(x);
  }
  // Where the layout or the rounding changes.
  for (int e = -6; e <= 17; ++e) {
    const double p = std::pow(10.0, e);
    values.push_back(p);
    values.push_back(std::nextafter(p, 0.0));
    values.push_back(std::nextafter(p, 1e300));
  }
  for (double v :
       {999999999999999.4, 999999999999999.5, 0.30000000000000004, 1.0 / 3, 2.0 / 3,
        9.9999999999999995e-5, 0.00010000000000000005, std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
        std::nextafter(std::numeric_limits<double>::min(), 0.0), 1e-5, 1.5e20, 123.456, 0.1,
        5e-324,
        // Where one grid of seven decimals stops deciding, and the grid's own edges.
        1048576.0, std::nextafter(1048576.0, 0.0), std::nextafter(1048576.0, 2e6),
        1048575.9999999, 1048576.0000001, 1048575.5, 0.1234567, 0.12345678, 1e-7, 5e-8,
        9999999.9999999, 1169.268, 1e6 + 0.0000001})
    values.push_back(v);

  int shown = 0;
  for (double x : values) {
    char16_t buf[kRealTextRoom];
    const string quick(buf, RealToChars(x, buf));
    const string plain = Plain(x);
    if (quick != plain && shown++ < 10) {
      ADD_FAILURE() << std::hexfloat << x << ": " << U8(quick) << " but plainly " << U8(plain);
    }
    if (quick != RealToText(x) && shown++ < 10) ADD_FAILURE() << std::hexfloat << x;
    char bytes[kRealTextRoom];
    const std::size_t n = RealToChars(x, bytes);
    if (quick != string(bytes, bytes + n) && shown++ < 10) ADD_FAILURE() << std::hexfloat << x;
  }
  EXPECT_EQ(shown, 0);
}

// ---- Reading reals.

// The reference: the text as std::from_chars reads it, 0 for no finite number.
double Reference(const std::string& text) {
  std::string t = text;
  std::size_t i = t.find_first_not_of(' ');
  if (i == std::string::npos) return 0.0;
  t = t.substr(i);
  if (!t.empty() && t[0] == '+') t = t.substr(1);
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return 0.0;
  return v;
}

TEST(StrToRealZ, QuickWayGivesTheNearestDoubleAsTheGeneralParser) {
  std::vector<std::string> texts = {
      "123.456",
      "-0.001",
      "+.5",
      "5.",
      "0",
      "-0",
      "000123.4500",
      "9007199254740993",
      "999999999999999",
      "9999999999999999",
      "123456789012345e7",
      "123456789012345e8",
      "1e22",
      "1e23",
      "1e-22",
      "1e-23",
      "0.1e-21",
      "4.9406564584124654e-324",
      "1.7976931348623157e308",
      "0.000000000000000000000000000001234",
      "12345678901234567890123",
      "  7.25",
      "1.5E+20",
  };
  std::mt19937_64 r(77);
  for (int i = 0; i < 100000; ++i) {
    const int len = 1 + static_cast<int>(r() % 22);
    std::string digits;
    for (int d = 0; d < len; ++d) digits += static_cast<char>('0' + r() % 10);
    if (r() % 4 == 0) digits = std::string(r() % 6, '0') + digits;  // leading zeros
    const std::size_t point = r() % (digits.size() + 1);
    std::string t = r() % 3 == 0 ? "-" : "";
    t += digits.substr(0, point);
    if (r() % 2 == 0) {
      t += '.';
      t += digits.substr(point);
    }
    if (r() % 3 == 0) {
      t += r() % 2 ? 'e' : 'E';
      t += std::to_string(static_cast<int>(r() % 61) - 30);
    }
    texts.push_back(t);
  }
  int shown = 0;
  for (const std::string& t : texts) {
    const double got = StrToRealZ(U16(t));
    const double want = Reference(t);
    if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want) && shown++ < 10)
      ADD_FAILURE() << t << ": " << got << " but " << want;
  }
  EXPECT_EQ(shown, 0);
}

// ---- Plain numbers read from bytes, eight at a time and one at a time.

TEST(ReadPlainReal, WordAtATimeAgreesWithByteAtATimeAndWithStrToRealZ) {
  // Spans and values of plain numbers, by the rule of the plain number.
  struct Case {
    std::string bytes;
    std::size_t span;
    double value;
  };
  const std::vector<Case> cases = {
      {"12345678", 8, 12345678},  // a whole word of digits
      {"12345678 ", 8, 12345678},
      {"1234567. ", 8, 1234567},
      {".1234567 ", 8, 0.1234567},
      {"-1169.268 0", 9, -1169.268},
      {"123456789 0", 9, 123456789},  // longer than a word
      {"123456789012345 ", 15, 123456789012345},
      {"1234567890123456 ", 0, 0},  // sixteen digits: no plain number
      {"1.2.3 4 5 6", 3, 1.2},
      {"12.34.5 6 7", 5, 12.34},
      {"5.", 2, 5},
      {"+.5", 3, 0.5},
      {"-0", 2, -0.0},
      {"1e3 4 5 6 7", 1, 1},  // the exponent is not judged here
      {"", 0, 0},
      {"-", 0, 0},
      {". 2 3 4 5 6", 0, 0},
      {"x1234567 9", 0, 0},
  };
  for (const Case& c : cases) {
    double word = 99, plain = 99;
    EXPECT_EQ(myfunc_internal::ReadPlainReal(c.bytes, word), c.span) << c.bytes;
    EXPECT_EQ(myfunc_internal::ReadPlainRealBytewise(c.bytes, plain), c.span) << c.bytes;
    if (c.span > 0) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(word), std::bit_cast<std::uint64_t>(c.value))
          << c.bytes;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(plain), std::bit_cast<std::uint64_t>(c.value))
          << c.bytes;
    }
  }
  // Random runs of the bytes a number is made of, and of those that end one.
  std::mt19937_64 r(2024);
  int shown = 0;
  for (int i = 0; i < 200000 && shown < 10; ++i) {
    static constexpr std::string_view kBytes = "0123456789012345678901234567890123456789..+- ex";
    std::string s;
    for (std::size_t n = r() % 20; n > 0; --n) s += kBytes[r() % kBytes.size()];
    double word = 0, plain = 0;
    const std::size_t a = myfunc_internal::ReadPlainReal(s, word);
    const std::size_t b = myfunc_internal::ReadPlainRealBytewise(s, plain);
    const bool same = a == b && (a == 0 || std::bit_cast<std::uint64_t>(word) ==
                                               std::bit_cast<std::uint64_t>(plain));
    // A number that spans the whole text reads as StrToRealZ reads it.
    const bool general =
        a == 0 || a < s.size() ||
        std::bit_cast<std::uint64_t>(word) == std::bit_cast<std::uint64_t>(StrToRealZ(U16(s)));
    if ((!same || !general) && shown++ < 10) ADD_FAILURE() << "\"" << s << "\"";
  }
}

// ---- Lines of a file, one at a time.

// The lines of a decoded text, cut at CR LF, lone CR and lone LF.
std::vector<string> Split(const string& text) {
  std::vector<string> lines;
  string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(line);
      line.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<string> ReadAll(platform::TextFileReader& reader) {
  std::vector<string> lines;
  std::u16string_view line;
  while (reader.NextLine(line)) lines.emplace_back(line);
  return lines;
}

// Random CP932 bytes: ASCII, kanji pairs, half-width katakana, lead bytes left
// alone at line ends, bytes without a character, and every kind of line break.
std::string RandomCp932(std::mt19937_64& r, std::size_t pieces) {
  static const char* const kParts[] = {
      "abc 1.5 ", "\x93\xFA\x96\x7B", "\xB6\xC0", "\x95\x5C", "\x81",
      "\xFF",     "\x80\xA0",         "\"",       "\r\n",     "\r",
      "\n",       "\r\r\n\n"};
  std::string bytes;
  for (std::size_t i = 0; i < pieces; ++i) bytes += kParts[r() % std::size(kParts)];
  return bytes;
}

TEST(TextFileReader, LinesAreThoseOfTheWholeTextDecodedAtOnce) {
  std::mt19937_64 r(5);
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = RandomCp932(r, r() % 60);
    platform::TextFileReader reader;
    ASSERT_TRUE(reader.OpenBytes(bytes));
    ASSERT_EQ(reader.Encoding(), platform::TextEncoding::Ansi);
    ASSERT_EQ(ReadAll(reader), Split(platform::AnsiDecode(bytes))) << U8(U16(bytes));

    // The same text as UTF-16 in both byte orders and as UTF-8 behind their marks.
    const string text = platform::AnsiDecode(bytes);
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t c : text) {
      le += static_cast<char>(c & 0xFF), le += static_cast<char>(c >> 8);
      be += static_cast<char>(c >> 8), be += static_cast<char>(c & 0xFF);
    }
    for (const std::string& file : {le, be, "\xEF\xBB\xBF" + platform::Utf8Encode(text)}) {
      ASSERT_TRUE(reader.OpenBytes(file));
      EXPECT_EQ(ReadAll(reader), Split(text));
    }
  }
}

// A file of several megabytes is read from the disk in memory of its own, given
// back in steps while the lines are read: every line still arrives whole.
TEST(TextFileReader, LargeFileFromDiskGivesEveryLine) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::mt19937_64 r(9);
  const std::string bytes = RandomCp932(r, 4000000);  // about 9.7 MB
  ASSERT_GT(bytes.size(), std::size_t{8} << 20);
  ASSERT_TRUE(WriteBytes(dir.File("large.txt"), bytes));
  platform::TextFileReader reader;
  ASSERT_TRUE(reader.Open(dir.U16File("large.txt")));
  EXPECT_TRUE(ReadAll(reader) == Split(platform::AnsiDecode(bytes)));
}

// A large file without a mark is read in parts through one buffer.
// Whatever falls on the first part's end (a CR LF pair cut in two, a lone CR as
// its last byte, a code-page pair cut in two, a line longer than a part, a run
// of lone CRs), the lines are those of the whole file decoded at once.
TEST(TextFileReader, FileReadInPartsGivesTheLinesOfTheWholeFile) {
  constexpr std::size_t kPart = platform::internal::kReadPart;
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string longLine(kPart * 5 / 2, 'x');
  const std::string crs(kPart * 3 / 2, '\r');
  std::mt19937_64 r(11);
  for (const std::string& piece :
       {std::string("ab\r\ncd"), std::string("ab\rcd"), std::string("\x93\xFA\x96\x7B"),
        std::string("\r\r\n\n"), "q" + longLine + "\r\n", "q" + crs + "z"}) {
    for (std::size_t at = 0; at <= 4; ++at) {
      // Plain lines up to a few bytes before the part's end, then the piece.
      std::string bytes;
      while (bytes.size() + 10 < kPart - at) bytes += "1 2 3 4\r\n";
      bytes.append(kPart - at - bytes.size() - 1, 'p');
      bytes += ' ';
      bytes += piece;
      bytes += RandomCp932(r, 300000);
      // Large enough to be read in parts at all.
      while (bytes.size() < (std::size_t{2} << 20)) bytes += "\r\n5 6 7 8";
      ASSERT_TRUE(WriteBytes(dir.File("parts.txt"), bytes));
      platform::TextFileReader reader;
      ASSERT_TRUE(reader.Open(dir.U16File("parts.txt")));
      ASSERT_EQ(reader.Encoding(), platform::TextEncoding::Ansi);
      EXPECT_TRUE(ReadAll(reader) == Split(platform::AnsiDecode(bytes)))
          << "piece of " << piece.size() << " bytes at " << at;
    }
  }
}

// A large UTF-8 file is still checked whole before its first line: a fault
// behind the first part gives no line at all.
TEST(TextFileReader, LargeUtf8FileWithAFaultAtItsEndGivesNoLine) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string utf8 = "\xEF\xBB\xBF";
  while (utf8.size() < (std::size_t{5} << 20)) utf8 += "1 2 3 4 \xE6\x97\xA5\r\n";
  ASSERT_TRUE(WriteBytes(dir.File("good.txt"), utf8));
  ASSERT_TRUE(WriteBytes(dir.File("bad.txt"), utf8 + "\xC0\xAF\r\n"));
  platform::TextFileReader reader;
  std::u16string_view line;
  EXPECT_FALSE(reader.Open(dir.U16File("bad.txt")));
  EXPECT_FALSE(reader.NextLine(line));
  ASSERT_TRUE(reader.Open(dir.U16File("good.txt")));
  EXPECT_EQ(reader.Encoding(), platform::TextEncoding::Utf8);
  string text;
  ASSERT_TRUE(platform::Utf8Decode(utf8.substr(3), text));
  EXPECT_TRUE(ReadAll(reader) == Split(text));
}

TEST(TextFileReader, UndecodableFilesGiveNoLineAtAll) {
  platform::TextFileReader reader;
  std::u16string_view line;
  // A malformed UTF-8 sequence far behind good lines, and a stray last byte of
  // UTF-16: nothing is given, not even the lines before the fault.
  std::string utf8 = "\xEF\xBB\xBF";
  for (int i = 0; i < 1000; ++i) utf8 += "1 2 3 4\r\n";
  for (const std::string& bad : {utf8 + "\xC0\xAF\r\n", std::string("\xFF\xFE\x31\x00\x0A")}) {
    EXPECT_FALSE(reader.OpenBytes(bad));
    EXPECT_FALSE(reader.NextLine(line));
  }
  EXPECT_TRUE(reader.OpenBytes(utf8));
  EXPECT_EQ(ReadAll(reader).size(), 1000u);
}

// ---- The written file.

TEST(SaveTempFile, BytesAreThoseOfTheJoinedLinesWrittenAsAList) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::vector<string> entries = {U16("lc3"),
                                       U16("ch 0 0 1 0 \""),
                                       U16("日本語 テキスト"),
                                       U16("1 2 3 4"),
                                       string(u"h#\xD83D\xDE00 \xD800 end"),
                                       u"\x7F~\\ ASCII to the end",
                                       u"h#\x80 caf\xE9",
                                       u"",
                                       U16("h#日本語 \""),  // not ASCII, ends in the quote
                                       u"9 8 7 6",
                                       U16("cs 1 1 1 0 \""),
                                       U16("ｶﾀｶﾅ"),
                                       U16("last \"")};  // a head with no text after it stays alone
  for (bool utf8 : {false, true}) {
    TJGdata g;
    g.MojiCode = utf8;
    for (const string& e : entries) g.SendMem(e);
    const std::u16string saved = dir.U16File(utf8 ? "saved8.txt" : "saved.txt");
    ASSERT_TRUE(g.SaveTempFile(saved));

    std::vector<string> joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      joined.push_back(entries[i]);
      if (!entries[i].empty() && entries[i].back() == u'"' && i + 1 < entries.size())
        joined.back() += entries[++i];
    }
    const std::u16string listed = dir.U16File("listed.txt");
    ASSERT_TRUE(platform::WriteTextLines(listed, joined, utf8));
    EXPECT_EQ(ReadBytes(saved), ReadBytes(listed)) << utf8;
  }
}

// ---- The reused Escape answer.

TEST(RecentAnswer, AskedAgainOnlyOnceTheAnswerIsOldOrTheClockWentBack) {
  using Clock = platform::internal::RecentAnswer::Clock;
  using std::chrono::milliseconds;
  platform::internal::RecentAnswer recent(milliseconds(4));
  int asked = 0;
  bool key = true;
  const auto query = [&] {
    ++asked;
    return key;
  };
  const Clock::time_point t0 = Clock::now();
  struct Step {
    milliseconds at;
    bool key;        // the live key at that moment
    bool answer;     // what the caller gets
    int askedSoFar;  // live queries made up to then
  };
  const Step steps[] = {
      {milliseconds(0), true, true, 1},    // the first call always asks
      {milliseconds(3), false, true, 1},   // 3 ms later: the answer is reused
      {milliseconds(4), false, false, 2},  // 4 ms: asked again
      {milliseconds(20), true, true, 3},
      {milliseconds(10), false, false, 4},  // the clock went back: asked again
  };
  for (const Step& s : steps) {
    key = s.key;
    EXPECT_EQ(recent.Get(t0 + s.at, query), s.answer) << s.at.count();
    EXPECT_EQ(asked, s.askedSoFar) << s.at.count();
  }
}

}  // namespace

}  // namespace jww
