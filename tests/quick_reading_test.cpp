// The reader's quick way for lines of plain numbers, against the plain way it
// stands in for: every line decoded, cut into tokens and matched. And the
// large-block arrays of the entity store, which must index, grow and keep their
// records like ordinary ones.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "TestSupport.h"
#include "src/exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"
#include "src/exchange/Slots.h"
#include "src/platform/LargeBlocks.h"
#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace {

// Two values the same bit for bit; records field by field, by the records'
// table (a sign of zero the quick way lost would be a difference).
bool Identical(Double a, Double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
template <class T>
  requires(!DescribedRecord<T>)
bool Identical(const T& a, const T& b) {
  return a == b;
}
template <DescribedRecord R>
bool Identical(const R& a, const R& b) {
  bool same = true;
  RecordFields<R>::ForEach([&](const char*, auto m) { same = same && Identical(a.*m, b.*m); });
  return same;
}

// Reads the bytes as a file, once through OpenTempFile and once line by line
// through the plain line reader, and says where the two entity stores differ.
std::string Differences(const std::string& bytes) {
  TempDir dir;
  if (!dir.ok() || !WriteBytes(dir.File("JWC_TEMP.TXT"), bytes)) return "no file";
  const std::u16string name = dir.U16File("JWC_TEMP.TXT");

  TJGdata quick;
  quick.OpenTempFile(name);

  TJGdata plain;
  std::vector<std::u16string> lines;
  platform::TextEncoding encoding{};
  if (!platform::ReadTextLines(name, lines, encoding)) return "not readable";
  for (const auto& line : lines) TJGdataProbe::ReadTempLine(plain, line);

  std::string why;
  auto differ = [&](const std::string& what) { why += what + "; "; };
  if (quick.EntN != plain.EntN) differ("EntN");
  for (Integer i = 0; i < quick.EntN && i < plain.EntN; ++i)
    if (!(quick.EntNo[static_cast<std::size_t>(i)] == plain.EntNo[static_cast<std::size_t>(i)]))
      differ("EntNo " + std::to_string(i));
  // Every field of every record of every kind, the numbers bit for bit.
  entitykinds::ForEach([&](auto k) {
    const std::string field = std::string("Ent") + k.stem;
    if (k.Count(quick) != k.Count(plain)) {
      differ(field + "N");
      return;
    }
    for (Integer i = 0; i < k.Count(quick); ++i)
      if (!Identical(k.Array(quick)[static_cast<std::size_t>(i)],
                     k.Array(plain)[static_cast<std::size_t>(i)]))
        differ(field + " " + std::to_string(i));
  });
  if (!Identical(quick.EntSunLine, plain.EntSunLine)) differ("EntSunLine");
  // The reader's state after the last line.
  std::vector<std::string> state[2];
  std::size_t side = 0;
  for (const TJGdata* g : {&quick, &plain}) {
    TJGdataProbe::ForEachAttributeField(*g, [&](const char* name, const auto& v) {
      using T = std::decay_t<decltype(v)>;
      std::string text = name;
      if constexpr (std::is_same_v<T, string>)
        text += U8(v);
      else if constexpr (std::is_same_v<T, Double>)
        text += std::to_string(std::bit_cast<std::uint64_t>(v));
      else
        text += std::to_string(v);
      state[side].push_back(text);
    });
    ++side;
  }
  if (state[0] != state[1]) differ("reader state");
  return why;
}

std::string Joined(const std::vector<std::string>& lines, const char* brk = "\r\n") {
  std::string s;
  for (const auto& l : lines) s += l + brk;
  return s;
}

// Lines at the edges of the quick way: separators, token counts, numbers it
// reads itself and numbers it hands on, and bytes that send the line the plain way.
const std::vector<std::string> kEdgeLines = {
    "1 2 3 4",
    "  1\t2  3 \t 4",
    "1 2 3 4 ",  // a blank at the end counts a fifth, empty token: no segment
    "1 2 3 ",    // four tokens, the last empty: a segment ending at y 0
    "1 2 3",
    "1 2 3 4 5",
    "-0 -0.0 +5 .5",
    "5. 1e3 1E-2 2.5e+1",
    "1.2.3 -- + 4",
    "0.1234567890123456 12345678901234567 123456789012345 0.000000000000001",
    "000000000000000001 2 3 4",
    "-1e400 1e-400 99999999999999999999999 0",
    "1 2 3 \"4 5",
    "1 2 3 a=4",
    "1 2 3 4\x7f",
    "1\x01 2 3 4",
    "1 2 3 \x83\x65",
    "1\x0b"
    "2 3 4 5",
    "9007199254740993 0.1 0.2 0.3",
    "1169.268 12345678 1234567. 0.000001",  // numbers filling a word of eight bytes
    "12345678.5 1234567.8 -1234567 +.1234567",
    "1..2 12.34.5 .1.2 12345.6.",
    "pl",
    "10 20 30 40",
    "z1",
    "11 21 31 41",
    "#",
    "msg",
    "1 1 9 9",
    "cs 0 0 1 0 \"dim",
    "hhp7",
    "-5 -6 -7 -8",
    "x 1 2 3",  // no key begins with x
    "a b c d",
    "xfile= 1 2 3",
    "hs 1 2 3",  // a key short of its count
    // Every other kind, so that the stores are compared in all their fields.
    "ci 1 2 3",
    "ci 1 2 3 0 90 1 0",
    "pt 1 2",
    "pt 1 2 1.5 30 4",
    "sl 0 0 1 0 1 1",
    "sl 0 0 1 0 1 1 0 1",
    "sl 0 0 1 0",
    "sc 0 0 5 1 0 0 360 100",
    "se 0 0 5 1 0 0 360 0",
    "so 0 0 5 1 0 0 360 2",
    "sg 0 0 5 1 0 0 360 2",
    "BL 1 2 \"blk",
    "lg3",
    "lt4",
    "lw7",
};

TEST(QuickLines, EdgeLinesReadAsThePlainWayReadsThem) {
  EXPECT_EQ(Differences(Joined(kEdgeLines)), "");
  EXPECT_EQ(Differences(Joined(kEdgeLines, "\n")), "");
  EXPECT_EQ(Differences(Joined(kEdgeLines, "\r")), "");
  // The same in UTF-8 behind its mark (the CP932 pair aside).
  std::vector<std::string> utf8 = kEdgeLines;
  utf8[16] = "1 2 3 \xE3\x83\x86";
  EXPECT_EQ(Differences("\xEF\xBB\xBF" + Joined(utf8)), "");
}

TEST(QuickLines, TokenCountsDecideAsTheLineFormSays) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(WriteBytes(dir.File("JWC_TEMP.TXT"), "1 2 3 4 \r\n1 2 3 \r\n7 8 9\r\n"));
  TJGdata g;
  g.OpenTempFile(dir.U16File("JWC_TEMP.TXT"));
  ASSERT_EQ(g.EntLineN, 1);
  const TJwwEntLine& l = g.EntLine[0];
  EXPECT_EQ(l.x1, 1.0);
  EXPECT_EQ(l.y1, 2.0);
  EXPECT_EQ(l.x2, 3.0);
  EXPECT_EQ(l.y2, 0.0);
}

TEST(QuickLines, RandomLinesReadAsThePlainWayReadsThem) {
  // Mostly number-like tokens, with every kind of byte that changes a line's
  // meaning mixed in.
  static const char kAlphabet[] = "0123456789012345678901234567890123456789..--++eE    \t\txa\"=";
  std::mt19937 r(7);
  std::vector<std::string> lines;
  for (int k = 0; k < 20000; ++k) {
    std::string line;
    const int len = 1 + static_cast<int>(r() % 40);
    for (int c = 0; c < len; ++c) {
      const unsigned pick = r() % 200;
      if (pick == 0)
        line += '\x01';
      else if (pick == 1)
        line += "\x82\xA0";  // a CP932 pair
      else
        line += kAlphabet[r() % (sizeof kAlphabet - 1)];
    }
    lines.push_back(line);
  }
  EXPECT_EQ(Differences(Joined(lines)), "");
}

// A large file without a mark is read in parts: wherever the end of the
// first part falls in a line of numbers (in a number, between tokens, between
// the CR and the LF), the line is read as a whole.
TEST(QuickLines, LinesOnTheEdgeOfAPartReadAsThePlainWayReadsThem) {
  constexpr std::size_t kPart = platform::internal::kReadPart;
  const std::string edge = "1234.5 -0.25\t7 88888888.5";
  for (const std::string brk : {"\r\n", "\r", "\n"}) {
    for (std::size_t at = 0; at <= edge.size() + 2; ++at) {
      std::string bytes;
      while (bytes.size() + 60 < kPart) bytes += "12.5 3.25 -4 5.125\r\n";
      // A line of blanks as padding, so that the edge line starts `at` bytes
      // before the end of the part.
      bytes.append(kPart - at - bytes.size() - brk.size(), ' ');
      bytes += brk + edge + brk + "1 2 3 4" + brk + "5 6 7 8";
      // Large enough to be read in parts at all.
      while (bytes.size() < (std::size_t{2} << 20)) bytes += brk + "9 10 11 12";
      EXPECT_EQ(Differences(bytes), "") << "break of " << brk.size() << " at " << at;
    }
  }
}

TEST(LargeArrays, GrowPastTheLargeBlockSizeKeepingRecordsAndZeroingNewSlots) {
  LargeArray<TJwwEntLine> a;
  const std::size_t across = 3 * platform::kLargeBlockFrom / sizeof(TJwwEntLine);
  for (Integer count = 1; count <= static_cast<Integer>(across); ++count) {
    slots::Grow(a, static_cast<std::size_t>(count));
    TJwwEntLine& l = a[static_cast<std::size_t>(count) - 1];
    EXPECT_EQ(l.x1, 0.0) << count;  // a new slot comes zeroed, in either kind of block
    l.x1 = count;
    l.CrvNo = count;
  }
  EXPECT_EQ(a.size(), (across + 999) / 1000 * 1000);  // slots of the growth rule
  for (std::size_t i = 0; i < across; ++i)
    ASSERT_TRUE(a[i].x1 == static_cast<double>(i + 1) && a[i].CrvNo == static_cast<Integer>(i + 1))
        << i;
  a.shrink_to_fit();  // back to the ordinary heap and out again
  LargeArray<TJwwEntLine>().swap(a);
  EXPECT_TRUE(a.empty());
}

TEST(LargeArrays, ReadingKeepsTheSlotCountOfTheGrowthRule) {
  std::string bytes;
  for (int k = 0; k < 2500; ++k) bytes += std::to_string(k) + " 0 1 1\r\n";
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(WriteBytes(dir.File("JWC_TEMP.TXT"), bytes));
  TJGdata g;
  g.OpenTempFile(dir.U16File("JWC_TEMP.TXT"));
  EXPECT_EQ(g.EntLineN, 2500);
  EXPECT_EQ(g.EntLine.size(), 3000u);
  EXPECT_EQ(g.EntNo.size(), 3000u);
  EXPECT_EQ(g.EntLine[2499].x1, 2499.0);
}

TEST(LargeArrays, ReemittedAndWrittenLargeDrawingKeepsEveryLine) {
  // Large enough for the command buffer's slots and the written bytes to be
  // large blocks.
  constexpr int kLines = 120000;
  std::string bytes, expected = "lg0\r\nly0\r\nlc1\r\nlt1\r\n";
  for (int k = 0; k < kLines; ++k) {
    const std::string line = std::to_string(k) + " 0.5 -1 " + std::to_string(k % 7);
    bytes += line + "\r\n";
    expected += line + "\r\n";
  }
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(WriteBytes(dir.File("JWC_TEMP.TXT"), bytes));
  TJGdata g;
  g.OpenTempFile(dir.U16File("JWC_TEMP.TXT"));
  ASSERT_EQ(g.EntLineN, kLines);
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(g.t_MemN, kLines + 4);
  EXPECT_EQ(g.t_Mem.size(), static_cast<std::size_t>((g.t_MemN + 999) / 1000 * 1000));
  ASSERT_TRUE(g.SaveTempFile(dir.U16File("OUT.TXT")));
  EXPECT_TRUE(ReadBytes(dir.File("OUT.TXT")) == expected);
}

}  // namespace

}  // namespace jww
