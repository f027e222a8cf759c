// The platform layer: reading text files with mark detection and line breaks,
// writing them, the CP932 code page (checked whole against Python's cp932
// codec), the program's path and the beep.
#include "src/platform/Platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestSupport.h"

namespace jww {

using platform::TextEncoding;

namespace {

using Lines = std::vector<std::u16string>;

struct ReadResult {
  bool ok;
  Lines lines;
  TextEncoding encoding;
};

ReadResult ReadFileBytes(const TempDir& dir, const std::string& bytes) {
  const std::string file = dir.File("in.txt");
  EXPECT_TRUE(WriteBytes(file, bytes));
  ReadResult r{false, {u"left over"}, TextEncoding::Ansi};
  r.ok = platform::ReadTextLines(U16(file), r.lines, r.encoding);
  return r;
}

std::string RunPython(const TempDir& dir, const std::string& script) {
  const std::string scriptFile = dir.File("ref.py");
  if (!WriteBytes(scriptFile, script)) return {};
  FILE* pipe = ::popen(("python3 '" + scriptFile + "'").c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buf[65536];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, got);
  if (::pclose(pipe) != 0) return {};
  return out;
}

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace

TEST(ReadTextLines, MarksSelectTheEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    Lines lines;
  };
  const Case cases[] = {
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "a\r\n\xE5\xAF\xB8\xE6\xB3\x95\r\n",
       TextEncoding::Utf8,
       {u"a", u"寸法"}},
      {"UTF-8 outside the BMP",
       "\xEF\xBB\xBF\xF0\x9F\x98\x80",
       TextEncoding::Utf8,
       {u"\U0001F600"}},
      {"UTF-16 LE mark",
       Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 0xF8, 0x5B}),
       TextEncoding::Utf16LE,
       {u"a", u"寸"}},
      {"UTF-16 BE mark",
       Bytes({0xFE, 0xFF, 0, 'a', 0, '\n', 0x5B, 0xF8}),
       TextEncoding::Utf16BE,
       {u"a", u"寸"}},
      // Lone surrogates pass through unchanged.
      {"UTF-16 lone surrogate",
       Bytes({0xFF, 0xFE, 0x00, 0xD8, 'a', 0, 0x00, 0xDC}),
       TextEncoding::Utf16LE,
       {u"\xD800"
        u"a\xDC00"}},
      {"no mark: CP932",
       "a\r\n\x90\xA1\x96\x40 \x95\x5C\x8E\xA6",
       TextEncoding::Ansi,
       {u"a", u"寸法 表示"}},
      {"no mark: UTF-8 read as CP932", "\xE5\xAF\xB8", TextEncoding::Ansi, {u"\u87C7\uFF78"}},
      {"mark only", "\xEF\xBB\xBF", TextEncoding::Utf8, {}},
      {"empty file", "", TextEncoding::Ansi, {}},
  };
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  for (const auto& c : cases) {
    const auto r = ReadFileBytes(dir, c.bytes);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.encoding, c.encoding) << c.name;
    EXPECT_EQ(r.lines, c.lines) << c.name;
  }
}

TEST(ReadTextLines, LineBreaks) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
      {"a\r\n", {u"a"}},
      {"a\n", {u"a"}},
      {"a\r", {u"a"}},
      {"a\n\n", {u"a", u""}},
      {"\r\n", {u""}},
      {"\n\r", {u"", u""}},
      {"a\r\r\nb", {u"a", u"", u"b"}},
      {"\r\n\r\nx", {u"", u"", u"x"}},
      {" \t ", {u" \t "}},
  };
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  for (const auto& c : cases) {
    // The same breaks in every encoding.
    const auto plain = ReadFileBytes(dir, c.bytes);
    EXPECT_TRUE(plain.ok);
    EXPECT_EQ(plain.lines, c.lines) << "CP932";
    const auto utf8 = ReadFileBytes(dir, "\xEF\xBB\xBF" + c.bytes);
    EXPECT_EQ(utf8.lines, c.lines) << "UTF-8";
    std::string le = "\xFF\xFE";
    std::string be = "\xFE\xFF";
    for (char ch : c.bytes) {
      le += ch, le += '\0';
      be += '\0', be += ch;
    }
    EXPECT_EQ(ReadFileBytes(dir, le).lines, c.lines) << "UTF-16 LE";
    EXPECT_EQ(ReadFileBytes(dir, be).lines, c.lines) << "UTF-16 BE";
  }
}

TEST(ReadTextLines, UndecodableFilesGiveNoLines) {
  const std::string cases[] = {
      "\xEF\xBB\xBF"
      "a\r\n\xC0\x80",                 // overlong
      "\xEF\xBB\xBF\xE0\x80\x80",      // overlong
      "\xEF\xBB\xBF\xED\xA0\x80",      // an encoded surrogate
      "\xEF\xBB\xBF\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xEF\xBB\xBF\xE5\xAF",          // cut short
      "\xEF\xBB\xBF\x80",              // a lone continuation byte
      "\xEF\xBB\xBF\xFF",              // never in UTF-8
      "\xEF\xBB\xBF\xE5\x41\xB8",      // a continuation replaced
      // A UTF-16 file with a stray last byte was cut short: not read at all.
      Bytes({0xFF, 0xFE, 'a', 0, 'b'}),
      Bytes({0xFE, 0xFF, 0}),
  };
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  for (const auto& bytes : cases) {
    const auto r = ReadFileBytes(dir, bytes);
    EXPECT_FALSE(r.ok) << testing::PrintToString(bytes);
    EXPECT_TRUE(r.lines.empty());
  }
}

TEST(ReadTextLines, MissingFileOrDirectory) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  Lines lines{u"x"};
  TextEncoding enc;
  EXPECT_FALSE(platform::ReadTextLines(dir.U16File("missing.txt"), lines, enc));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(platform::ReadTextLines(U16(dir.path()), lines, enc));
  EXPECT_FALSE(platform::ReadTextLines(u"", lines, enc));
}

TEST(WriteTextLines, FramingAndEncodings) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::u16string file = dir.U16File("out.txt");
  ASSERT_TRUE(WriteBytes(file, std::string(100, 'z')));  // truncated, not overwritten in place

  ASSERT_TRUE(platform::WriteTextLines(file, {u"hq"}, false));
  EXPECT_EQ(ReadBytes(file), "hq\r\n");

  ASSERT_TRUE(platform::WriteTextLines(file, {u"a", u"", u"寸法", u"\xD800"}, true));
  EXPECT_EQ(ReadBytes(file),
            "\xEF\xBB\xBF"
            "a\r\n\r\n\xE5\xAF\xB8\xE6\xB3\x95\r\n\xEF\xBF\xBD\r\n");

  ASSERT_TRUE(platform::WriteTextLines(file, {u"図面ファイル", u"ＭＳ ゴシック ｱｲｳ 表示"}, false));
  EXPECT_EQ(ReadBytes(file),
            "\x90\x7D\x96\xCA\x83\x74\x83\x40\x83\x43\x83\x8B\r\n"
            "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E\x20\xB1\xB2\xB3\x20"
            "\x95\x5C\x8E\xA6\r\n");

  ASSERT_TRUE(platform::WriteTextLines(file, {}, false));
  EXPECT_EQ(ReadBytes(file), "");
  ASSERT_TRUE(platform::WriteTextLines(file, {}, true));
  EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF");

  // What is written reads back the same, in both encodings.
  const Lines lines{u"ch 0 0 2.5 0 \"寸法", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", u"lg0"};
  for (bool utf8 : {false, true}) {
    ASSERT_TRUE(platform::WriteTextLines(file, lines, utf8));
    Lines back;
    TextEncoding enc;
    ASSERT_TRUE(platform::ReadTextLines(file, back, enc));
    EXPECT_EQ(back, lines);
    EXPECT_EQ(enc, utf8 ? TextEncoding::Utf8 : TextEncoding::Ansi);
  }
}

TEST(WriteTextLines, FailuresAreReported) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  EXPECT_FALSE(platform::WriteTextLines(dir.U16File("no/such/dir/out.txt"), {u"a"}, false));
  EXPECT_FALSE(platform::WriteTextLines(U16(dir.path()), {u"a"}, true));  // a directory
  EXPECT_FALSE(platform::WriteTextLines(u"", {u"a"}, true));
  // The device is opened but takes no bytes.
  struct stat st {};
  if (::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) {
    EXPECT_FALSE(platform::WriteTextLines(u"/dev/full", {u"a"}, false));
  }
  // A directory that cannot be written (the permission holds for other users than root).
  const std::string locked = dir.File("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
  if (::geteuid() != 0) {
    EXPECT_FALSE(platform::WriteTextLines(U16(locked + "/out.txt"), {u"a"}, false));
  }
}

TEST(Cp932, HostSingleBytesSurviveReadAndWrite) {
  const std::string bytes = "\x80\xA0\xFD\xFE\xFF\xA1\xDF";
  const std::u16string text = u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3\uFF61\uFF9F";
  EXPECT_EQ(platform::AnsiDecode(bytes), text);
  EXPECT_EQ(platform::AnsiEncode(text), bytes);
}

TEST(Cp932, UndecodableBytesBecomeReplacements) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"\x81", u"\uFFFD"},            // a lead byte at the end
      {"a\x81 b", u"a\uFFFD b"},      // a byte that cannot trail is read on its own
      {"\x81\r\nx", u"\uFFFD\r\nx"},  // so a line break survives
      {"\x85\x40", u"\uFFFD@"},       // no character at this code: the ASCII byte stays
      {"\x85\x81\x40", u"\uFFFD@"},   // a non-ASCII trail goes with the lead
      {"\x81\x7F", u"\uFFFD\x7F"},   {"\x81\xFD", u"\uFFFD\uF8F1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::AnsiDecode(c.bytes), c.text) << testing::PrintToString(c.bytes);
  }
}

TEST(Cp932, UnmappableCharactersBecomeQuestionMarksAndAreCounted) {
  struct Case {
    std::u16string text;
    std::string bytes;
    std::size_t lost;
  };
  const Case cases[] = {
      // No look-alike substitutes: a yen sign does not turn into a backslash.
      {u"a\u00A5b", "a?b", 1},
      {u"\u00A0\u20AC\u4E02", "???", 3},
      {u"x\U0001F600y", "x?y", 1},  // one character, one mark
      {u"\xD800\xDC00\xDC00", "??", 2},
      {u"\xD800", "?", 1},
      {u"\uFFFD", "?", 1},
      {u"a?b \u3042", "a?b \x82\xA0", 0},  // a "?" of the text's own is no loss
      {u"\u00F1?", "??", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(U8(c.text)));
    std::size_t lost = 99;
    EXPECT_EQ(platform::AnsiEncode(c.text, lost), c.bytes);
    EXPECT_EQ(lost, c.lost);
  }
  EXPECT_EQ(platform::AnsiCodePage(), 932u);
  EXPECT_EQ(platform::AnsiCodePageName(), "CP932");
}

// The writer counts what each encoding could not hold, by line: in the code
// page what became "?", in UTF-8 only a lone surrogate (as U+FFFD).
TEST(TextFileWriter, CountsTheCharactersLostByLine) {
  TempDir dir;
  const std::u16string file = U16(dir.File("out.txt"));
  const std::vector<std::u16string> lines = {u"plain ascii", u"caf\u00E9 \u20AC",
                                             u"\u3042\u3044", u"x\U0001F600 \xD800"};
  struct Case {
    bool utf8;
    std::size_t characters;
    std::vector<std::size_t> lines;
  };
  const Case cases[] = {{false, 4, {2, 4}}, {true, 1, {4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8 ? "UTF-8" : "CP932");
    platform::TextFileWriter w(file, c.utf8);
    for (const auto& line : lines) {
      w.Append(line);
      w.EndLine();
    }
    EXPECT_TRUE(w.Commit());
    EXPECT_EQ(w.Losses().characters, c.characters);
    EXPECT_EQ(w.Losses().lines, c.lines);
  }
}

TEST(Utf8Form, TellsAsciiUtf8AndOtherBytes) {
  using platform::Utf8Form;
  const std::pair<std::string, Utf8Form> cases[] = {
      {"", Utf8Form::Ascii},
      {"lyn plain 1 2", Utf8Form::Ascii},
      {"lyn\xE5\xA4\x96\xE5\xBD\xA2", Utf8Form::Utf8},          // 外形 in UTF-8
      {"lyn\x8A\x4F\x8C\x60", Utf8Form::NotUtf8},                 // 外形 in CP932
      {"\xE3\x81", Utf8Form::NotUtf8},                              // cut short
      {"\xC0\xAF", Utf8Form::NotUtf8},                              // an overlong form
      {"\xED\xA0\x80", Utf8Form::NotUtf8},                         // an encoded surrogate
      {"\x82\xA0", Utf8Form::NotUtf8},                              // あ in CP932
  };
  for (const auto& [bytes, form] : cases) {
    EXPECT_EQ(platform::Utf8FormOf(bytes), form) << testing::PrintToString(bytes);
  }
}

// The JIS forms of six characters are written as the code page's own codes;
// reading gives the code page's characters. Their neighbours stay unmappable.
TEST(Cp932, JisLookAlikesTakeTheirCharactersCodes) {
  struct Case {
    char16_t jis, own;
    int code;
  };
  const Case cases[] = {
      {u'\u301C', u'\uFF5E', 0x8160}, {u'\u2016', u'\u2225', 0x8161},
      {u'\u2212', u'\uFF0D', 0x817C}, {u'\u00A2', u'\uFFE0', 0x8191},
      {u'\u00A3', u'\uFFE1', 0x8192}, {u'\u00AC', u'\uFFE2', 0x81CA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.jis));
    const std::string bytes = Bytes({c.code >> 8, c.code & 0xFF});
    EXPECT_EQ(platform::AnsiEncode(std::u16string(1, c.jis)), bytes);
    EXPECT_EQ(platform::AnsiEncode(std::u16string(1, c.own)), bytes);
    EXPECT_EQ(platform::AnsiDecode(bytes), std::u16string(1, c.own));
  }
  EXPECT_EQ(platform::AnsiEncode(u"10\u301C20"), "10\x81\x60" "20");
  // Other look-alikes stay unmappable: tilde-like, dashes, the yen sign, a
  // parallel sign variant.
  EXPECT_EQ(platform::AnsiEncode(u"\u223C\u2013\u00A5\u2551\u00A6"), "?????");
}

TEST(Cp932, CharactersWithTwoCodesTakeTheHostsChoice) {
  struct Case {
    char16_t c;
    int code;
  };
  // JIS X 0208 before NEC row 13, NEC row 13 before the IBM extension rows,
  // and the IBM rows before their NEC-selected copies.
  const Case cases[] = {
      {u'\u2252', 0x81E0},                       // also in NEC row 13
      {u'\u2235', 0x81E6},                       // also in NEC row 13 and the IBM rows
      {u'\uFFE2', 0x81CA},                       // also in both extension sets
      {u'\u2160', 0x8754},                       // NEC row 13 and IBM
      {u'\u2116', 0x8782}, {u'\u2170', 0xFA40},  // IBM and NEC-selected IBM
      {u'\u7E8A', 0xFA5C},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::AnsiEncode(std::u16string(1, c.c)), Bytes({c.code >> 8, c.code & 0xFF}))
        << std::hex << static_cast<int>(c.c);
  }
}

// Every single byte and every lead/trail pair decoded as Python's cp932 codec
// decodes it (an implementation independent of the system's converter), and
// every character encoded as that codec does, except that the NEC-selected
// copies of the IBM extensions give way to the IBM codes, as on the host.
TEST(Cp932, WholeTableAgreesWithPython) {
  const std::string script = R"PY(
pairs = {}
for lead in range(0x81, 0x100):
    for trail in range(0x40, 0x100):
        b = bytes([lead, trail])
        try:
            d = b.decode('cp932')
        except UnicodeDecodeError:
            continue
        if len(d) == 1:
            pairs.setdefault(ord(d), []).append(lead << 8 | trail)
for b in range(256):
    try:
        d = bytes([b]).decode('cp932')
        print('S %02X %04X' % (b, ord(d)))
    except UnicodeDecodeError:
        print('S %02X -' % b)
for u in sorted(pairs):
    codes = sorted(pairs[u])
    enc = chr(u).encode('cp932')
    e = int.from_bytes(enc, 'big')
    if 0xED40 <= e <= 0xEEFC:
        ibm = [c for c in codes if c >= 0xFA40]
        if ibm:
            e = ibm[0]
    print('P %04X %s %X' % (u, ' '.join('%04X' % c for c in codes), e))
)PY";
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::istringstream in(RunPython(dir, script));
  int singles = 0, chars = 0, pairs = 0;
  std::map<int, char16_t> expectedPair;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string kind;
    f >> kind;
    if (kind == "S") {
      std::string byte, u;
      f >> byte >> u;
      const std::string b(1, static_cast<char>(std::stoi(byte, nullptr, 16)));
      const std::u16string expected(1, u == "-" ? u'\uFFFD' : std::stoi(u, nullptr, 16));
      EXPECT_EQ(platform::AnsiDecode(b), expected) << byte;
      ++singles;
    } else if (kind == "P") {
      std::vector<std::string> fields;
      for (std::string w; f >> w;) fields.push_back(w);
      ASSERT_GE(fields.size(), 3u);
      const auto u = static_cast<char16_t>(std::stoi(fields[0], nullptr, 16));
      for (std::size_t k = 1; k + 1 < fields.size(); ++k) {
        expectedPair[std::stoi(fields[k], nullptr, 16)] = u;
      }
      const int code = std::stoi(fields.back(), nullptr, 16);
      const std::string encoded =
          code < 0x100 ? std::string(1, static_cast<char>(code)) : Bytes({code >> 8, code & 0xFF});
      EXPECT_EQ(platform::AnsiEncode(std::u16string(1, u)), encoded) << fields[0];
      ++chars;
    }
  }
  ASSERT_EQ(singles, 256) << "python3 must be installed";
  ASSERT_GT(chars, 7000);
  // Pairs Python does not decode must not decode to one character here either.
  for (int lead = 0x81; lead <= 0xFF; ++lead) {
    for (int trail = 0x40; trail <= 0xFF; ++trail) {
      const std::u16string got = platform::AnsiDecode(Bytes({lead, trail}));
      const auto it = expectedPair.find(lead << 8 | trail);
      if (it != expectedPair.end()) {
        EXPECT_EQ(got, std::u16string(1, it->second)) << std::hex << (lead << 8 | trail);
        ++pairs;
      } else {
        EXPECT_TRUE(got.size() == 2 || got == u"\uFFFD") << std::hex << (lead << 8 | trail);
      }
    }
  }
  EXPECT_GT(pairs, 7000);
}

TEST(ProgramFilePath, IsThisProgram) {
  const std::u16string path = platform::ProgramFilePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], u'/');
  const std::u16string name = u"/platform_test";
  ASSERT_GE(path.size(), name.size());
  EXPECT_EQ(path.substr(path.size() - name.size()), name);
  EXPECT_TRUE(platform::FileExists(path));
}

// The program's directory as the system names it, in its bytes.
std::string ProgramDirBytes() {
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  exe.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/') + 1);
}

TEST(ProgramFilePath, FilesBesideItAreInItsOwnDirectory) {
  const std::u16string path = platform::ProgramFilePath();
  const std::u16string beside = path.substr(0, platform::FileNameStart(path)) + u"beside.txt";
  ASSERT_TRUE(platform::WriteTextLines(beside, {u"hq"}, false));
  EXPECT_EQ(ReadBytes(ProgramDirBytes() + "beside.txt"), "hq\r\n");
  Lines lines;
  TextEncoding encoding;
  EXPECT_TRUE(platform::ReadTextLines(beside, lines, encoding));
  EXPECT_TRUE(platform::FileDelete(beside));
}

TEST(ProgramFilePath, ADirectoryNameThatIsNoUtf8KeepsItsBytes) {
  // This program, copied into a directory whose name holds a byte that is no
  // UTF-8, runs the checks above there: its files are those beside it, never
  // those of a directory named with U+FFFD in the byte's place.
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string dir = tmp.File("tool\xFF"), other = tmp.File("tool\xEF\xBF\xBD");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
  const std::string copy = dir + "/platform_test";
  ASSERT_TRUE(WriteBytes(copy, ReadBytes(ProgramDirBytes() + "platform_test")));
  ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
  const std::string run = "'" + copy +
                          "' --gtest_filter=ProgramFilePath.IsThisProgram:"
                          "ProgramFilePath.FilesBesideItAreInItsOwnDirectory >/dev/null";
  EXPECT_EQ(std::system(run.c_str()), 0);
  EXPECT_EQ(std::filesystem::directory_iterator(other), std::filesystem::directory_iterator());
  EXPECT_EQ(platform::Utf8DecodeEscaping("a\xFF\xC3\xA9\xC3"), u"a\xDCFF\u00E9\xDCC3");
}

TEST(Desktop, BeepAndKeyNeverFail) {
  // With or without a display: no fault, no output.
  platform::MessageBeep();
  platform::SetEscapeKeySource({});
  EXPECT_FALSE(platform::EscapeKeyDown());
}

}  // namespace jww
