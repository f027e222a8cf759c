// The command buffer, change suppression with the force flags, the layer, colour,
// line-type, width, segment, comment and area lines, and writing the file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string_view>
#include <type_traits>
#include <vector>

#include "CommandCases.h"
#include "src/exchange/CommandLine.h"
#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"

namespace jww {

using P = TJGdataProbe;

TEST(CommandStream, AttributeLinesAndSuppression) {
  RunCases({
      {"hex forms of layer groups and layers",
       [](TJGdata& g) {
         g.S_LGrp(10);
         g.S_LGrp(16);
         g.S_LGrp(0);
         g.S_LGrp(-1);
         g.S_Lay(255);
         g.S_Lay(-2);
       },
       {u"lgA", u"lg10", u"lg0", u"lgFFFFFFFF", u"lyFF", u"lyFFFFFFFE"}},
      {"a repeated value is sent once",
       [](TJGdata& g) {
         g.S_LGrp(3);
         g.S_LGrp(3);
         g.S_Lay(5);
         g.S_Lay(5);
         g.S_Col(2, 0);
         g.S_Col(2, 0);
         g.S_Ltp(4, 0);
         g.S_Ltp(4, 0);
       },
       {u"lg3", u"ly5", u"lc2", u"lt4"}},
      {"a new layer group forces the layer again",
       [](TJGdata& g) {
         g.S_LGrp(3);
         g.S_Lay(5);
         g.S_LGrp(4);
         g.S_Lay(5);
         g.S_LGrp(4);
         g.S_Lay(5);
       },
       {u"lg3", u"ly5", u"lg4", u"ly5"}},
      {"after S_Init the starting values are still sent once",
       [](TJGdata& g) {
         g.WidF = true;
         for (int k = 0; k < 2; ++k) {
           g.S_LGrp(0);
           g.S_Lay(0);
           g.S_Col(1, 0);
           g.S_Ltp(1, 0);
           g.S_Wid(0);
         }
       },
       {u"lg0", u"ly0", u"lc1", u"lt1", u"lw0"}},
      {"colours: caller's numbers and host codes",
       [](TJGdata& g) {
         g.CurCol = 5;
         g.S_Col(0, 1);
         g.S_Col(5, 0);  // the mapped value was 5: suppressed
         g.S_Col(0, 0);
         g.S_Col(10, 1);
         g.S_Col(10, 2);
         g.S_Col(-7, 0);  // unchecked
       },
       {u"lc5", u"lc0", u"lc101", u"lc10", u"lc-7"}},
      {"line types: caller's numbers and host codes",
       [](TJGdata& g) {
         g.CurLtp = 3;
         g.S_Ltp(9, 1);
         g.S_Ltp(10, 1);
         g.S_Ltp(18, 1);
         g.S_Ltp(19, 1);
         g.S_Ltp(0, 1);
         g.S_Ltp(0, 0);
       },
       {u"lt9", u"lt11", u"lt19", u"lt31", u"lt3", u"lt0"}},
      {"widths: current width, bounds and suppression of the replaced value",
       [](TJGdata& g) {
         g.WidF = true;
         g.CurWid = 7;
         g.S_Wid(-1);
         g.S_Wid(30000);
         g.S_Wid(30001);
         g.S_Wid(-2);  // 0 again: suppressed
         g.CurWid = 40000;
         g.S_Wid(5);
         g.S_Wid(-1);  // the bound holds for the current width too
       },
       {u"lw7", u"lw30000", u"lw0", u"lw5", u"lw0"}},
      {"comment and area",
       [](TJGdata& g) {
         g.AreaX2 = 420;
         g.AreaY2 = 297;
         g.S_Comment(u"note 1");
         g.S_Area();
         g.S_Comment(u"");
       },
       {u"h#note 1", u"hn 0 0 420 297", u"h#"}},
  });
}

TEST(CommandStream, ForceFlagsAndSideEffects) {
  TJGdata g;
  g.S_Init();
  // Without a width line from the host nothing is sent and the flag stays set.
  g.S_Wid(5);
  EXPECT_EQ(g.t_MemN, 0);
  EXPECT_TRUE(P::w_FlgWid(g));
  EXPECT_EQ(P::w_Wid(g), 0);

  // A line colour puts the solid colour back into suppression.
  EXPECT_TRUE(P::w_FlgSCol(g));
  g.S_Col(3, 0);
  EXPECT_FALSE(P::w_FlgSCol(g));
  EXPECT_FALSE(P::w_FlgCol(g));

  // Dropping the buffer keeps what was last sent: the same colour stays suppressed.
  g.StopJwwGaibu();
  EXPECT_EQ(g.t_MemN, 0);
  EXPECT_TRUE(g.t_Mem.empty());
  g.S_Col(3, 0);
  EXPECT_EQ(g.t_MemN, 0);

  // S_Init forces every attribute again and restores the starting values.
  g.S_Init();
  P::ForEachAttributeField(g, [](const char* name, const auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>) {
      if (std::string_view(name).starts_with("w_Flg")) {
        EXPECT_TRUE(v) << name;
      }
    }
  });
  EXPECT_EQ(P::w_Col(g), 1);
  EXPECT_EQ(P::w_Font(g), U16("<ＭＳ ゴシック>"));
  EXPECT_EQ(P::w_MjsW(g), 2.0);
  EXPECT_EQ(P::w_SlCol(g), 0);
}

TEST(CommandStream, ConvColAndConvLtp) {
  TJGdata g;
  g.CurCol = 6;
  g.CurLtp = 2;
  const struct {
    Integer in, col, ltp;
  } rows[] = {
      {INT_MIN, 6, 2},
      {-1, 6, 2},
      {0, 6, 2},
      {1, 1, 1},
      {9, 9, 9},
      {10, 101, 11},
      {11, 102, 12},
      {18, 109, 19},
      {19, 110, 31},
      {20, 111, 32},
      // The host's 32-bit arithmetic wraps instead of overflowing.
      {INT_MAX, INT_MIN + 90, INT_MIN + 11},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(P::ConvCol(g, r.in), r.col) << r.in;
    EXPECT_EQ(P::ConvLtp(g, r.in), r.ltp) << r.in;
  }
}

TEST(CommandStream, SegmentsAtTheTolerance) {
  RunCases({
      {"zero length and below the tolerance on both axes",
       [](TJGdata& g) {
         g.S_Line(0, 0, 0, 0);
         g.S_Line(0, 0, 5e-11, 0);
         g.S_Line(0, 0, -9e-11, 9e-11);
         g.S_Line(3, 4, 3 + 5e-11, 4 - 5e-11);
       },
       {}},
      {"at or above the tolerance on one axis",
       [](TJGdata& g) {
         g.S_Line(0, 0, 1e-10, 0);
         g.S_Line(0, 0, 0, -1e-10);
         g.S_Line(1, 1, 1.0000000001, 1);
         g.S_Line(0, 0, 100, 0);
         g.S_Line(0, 0, 12.5, 0.1);
       },
       {u"0 0 1E-10 0", u"0 0 0 -1E-10", u"1 1 1.0000000001 1", u"0 0 100 0", u"0 0 12.5 0.1"}},
  });
}

TEST(CommandStream, OneCommandPerLine) {
  RunCases({
      {"line breaks in a comment become blanks",
       [](TJGdata& g) { g.S_Comment(u"a\r\nlg5\rb\nc"); },
       {u"h#a  lg5 b c"}},
      {"a comment ending in a quote is no text head",
       [](TJGdata& g) {
         g.S_Comment(u"say \"hi\"");
         g.S_LGrp(1);
       },
       {u"h#say \"hi\"\t", u"lg1"}},
      {"the caller's own line stays as it is",
       [](TJGdata& g) {
         g.SendMem(u"x\r\ny\"");
         g.SendMem(u"");
       },
       {u"x\r\ny\"", u""}},
  });
}

TEST(CommandStream, BufferGrowsInBlocksOf1000) {
  TJGdata g;
  g.S_Init();
  for (int i = 0; i < 1000; ++i) g.SendMem(u"x");
  EXPECT_EQ(g.t_MemN, 1000);
  EXPECT_EQ(g.t_Mem.size(), 1000u);
  g.SendMem(u"last");
  EXPECT_EQ(g.t_MemN, 1001);
  EXPECT_EQ(g.t_Mem.size(), 2000u);
  EXPECT_EQ(g.t_Mem[999], u"x");
  EXPECT_EQ(g.t_Mem[1000], u"last");
  g.StopJwwGaibu();
  g.SendMem(u"again");
  EXPECT_EQ(g.t_MemN, 1);
  EXPECT_EQ(g.t_Mem.size(), 1000u);
}

// Every entry reads back as it was sent, whatever its characters: the buffer
// keeps a line of ASCII one byte per character and any other two.
TEST(CommandStream, EntriesReadBackAsSent) {
  const std::vector<string> sent = {u"",
                                    u"lg1",
                                    string(u"nul\0inside", 11),
                                    u"\x7F last ASCII",
                                    u"\x80 first beyond",
                                    u"caf\xE9",
                                    U16("寸法 ｶﾀｶﾅ"),
                                    string(u"lone \xD800 and \xDC00"),
                                    string(300, u'x'),
                                    u"z1"};
  TJGdata g;
  for (const string& e : sent) g.SendMem(e);
  ASSERT_EQ(g.t_MemN, static_cast<Integer>(sent.size()));
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(g.t_Mem[i], sent[i]) << i;
  // Walked as a range, as a tool copies it out.
  EXPECT_EQ(std::vector<string>(g.t_Mem.begin(), g.t_Mem.begin() + g.t_MemN), sent);
  std::vector<string> inUse;
  for (const string& e : g.Commands()) inUse.push_back(e);
  EXPECT_EQ(inUse, sent);
  // Slots past the entries read as the empty text.
  EXPECT_EQ(g.t_Mem.end() - g.t_Mem.begin(), 1000);
  EXPECT_EQ(g.t_Mem[999], u"");
  const string copied = g.t_Mem[1];  // a copy of its own
  g.StopJwwGaibu();
  EXPECT_EQ(copied, u"lg1");
}

// A command line is collected in bytes; one too long for that room, or with a
// fixed text beyond ASCII, is collected as code units and stored the same.
TEST(CommandStream, LinesBeyondTheRoomOrBeyondAsciiAreStoredWhole) {
  TJGdata g;
  cmdline::Line longLine(u"k ");
  string expected = u"k ";
  for (int i = 0; i < 40; ++i) {
    longLine.Real(-1234567.125 - i);
    if (i > 0) expected += u' ';
    expected += RealToText(-1234567.125 - i);
  }
  longLine.Int(-7).HeadEnd();
  expected += u" -7 \"";
  ASSERT_GT(expected.size(), 256u);
  cmdline::Append(g, longLine);
  cmdline::Append(g, cmdline::Line(U16("寸 ")).Real(2.5).Int(3));
  cmdline::Append(g, cmdline::Line(u"lc").Int(INT_MIN));
  EXPECT_EQ(g.t_MemN, 3);
  EXPECT_EQ(g.t_Mem[0], expected);
  EXPECT_EQ(g.t_Mem[1], U16("寸 2.5 3"));
  EXPECT_EQ(g.t_Mem[2], u"lc-2147483648");
}

// The count names the slot the next entry takes, as in an array with a count: a
// caller that lowers it drops the entries above it; one that raises it leaves
// empty entries, written as empty lines.
TEST(CommandStream, ACountChangedByHandNamesTheNextSlot) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  TJGdata g;
  g.S_Init();
  g.SendMem(u"a");
  g.SendMem(u"b");
  g.SendMem(u"c");
  g.t_MemN = 1;
  g.SendMem(u"d");
  EXPECT_EQ(g.t_MemN, 2);
  EXPECT_EQ(g.t_Mem[1], u"d");
  EXPECT_EQ(g.t_Mem[2], u"");
  g.t_MemN = 4;
  g.SendMem(u"e");
  EXPECT_EQ(g.t_MemN, 5);
  EXPECT_EQ(std::vector<string>(g.t_Mem.begin(), g.t_Mem.begin() + 5),
            (std::vector<string>{u"a", u"d", u"", u"", u"e"}));
  const auto fn = dir.U16File("JWC_TEMP.TXT");
  ASSERT_TRUE(g.SaveTempFile(fn));
  EXPECT_EQ(ReadBytes(fn), "a\r\nd\r\n\r\n\r\ne\r\n");
  // A count above the entries, within the slots, writes empty lines for them;
  // beyond the slots nothing more.
  g.t_MemN = 7;
  ASSERT_TRUE(g.SaveTempFile(fn));
  EXPECT_EQ(ReadBytes(fn), "a\r\nd\r\n\r\n\r\ne\r\n\r\n\r\n");
  g.t_MemN = 5000;
  ASSERT_TRUE(g.SaveTempFile(fn));
  EXPECT_EQ(ReadBytes(fn).size(), 2u * 1000 + 3);
}

// --- Writing -------------------------------------------------------------------

namespace {

std::string Saved(TJGdata& g, const TempDir& dir, bool utf8) {
  g.MojiCode = utf8;
  const auto fn = dir.U16File("JWC_TEMP.TXT");
  EXPECT_TRUE(g.SaveTempFile(fn));
  return ReadBytes(fn);
}

}  // namespace

TEST(SaveTempFile, EmptyBufferAndEncodings) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  TJGdata g;
  g.S_Init();
  EXPECT_EQ(Saved(g, dir, false), "hq\r\n");
  EXPECT_EQ(Saved(g, dir, true), "\xEF\xBB\xBFhq\r\n");

  g.S_Comment(U16("寸法"));
  g.S_LGrp(2);
  EXPECT_EQ(Saved(g, dir, false), "h#\x90\xA1\x96\x40\r\nlg2\r\n");  // CP932, no mark
  EXPECT_EQ(Saved(g, dir, true), "\xEF\xBB\xBFh#\xE5\xAF\xB8\xE6\xB3\x95\r\nlg2\r\n");

  // Dropping the buffer gives the empty file again, over the longer one.
  g.StopJwwGaibu();
  EXPECT_EQ(Saved(g, dir, false), "hq\r\n");
}

TEST(SaveTempFile, HeadsTakeTheNextEntry) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  TJGdata g;
  g.S_Init();
  g.SendMem(u"ch 0 0 2.5 0 \"");
  g.SendMem(u"abc");
  g.SendMem(u"cs 1 1 10 0 \"");
  g.SendMem(u"ends in a quote\"");  // taken whole as the text; lg1 stays a line
  g.SendMem(u"lg1");
  g.SendMem(u"cv 0 0 1 0 \"");  // a head with nothing after it
  EXPECT_EQ(Saved(g, dir, false),
            "ch 0 0 2.5 0 \"abc\r\n"
            "cs 1 1 10 0 \"ends in a quote\"\r\n"
            "lg1\r\n"
            "cv 0 0 1 0 \"\r\n");
  // The buffer is unchanged; a second write gives the same bytes.
  EXPECT_EQ(g.t_MemN, 6);
  EXPECT_EQ(Saved(g, dir, false), ReadBytes(dir.U16File("JWC_TEMP.TXT")));

  // A comment ending in a quote keeps its own line and the next command.
  g.StopJwwGaibu();
  g.S_Comment(u"a \"b\"");
  g.S_Lay(3);
  EXPECT_EQ(Saved(g, dir, false), "h#a \"b\"\t\r\nly3\r\n");
}

// What the last save could not hold: counted by the library, by written line
// (a text's head and its text one line), in either encoding; a failed save, a
// later save without losses and DataInit leave nothing to tell.
TEST(SaveTempFile, CountsTheCharactersItCouldNotHold) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const auto lines = [](const TJGdata& g) {
    return std::vector<Integer>(g.SaveLostLines().begin(), g.SaveLostLines().end());
  };
  TJGdata g;
  g.S_Init();
  EXPECT_EQ(g.SaveLostChars(), 0);
  g.SendMem(u"\u3042 plain");           // the code page holds the kana
  g.SendMem(u"caf\u00E9 \u2603 ?");     // two lost, and a "?" of its own
  g.SendMem(u"ch 0 0 10 0 \"");          // a head and its text: one line, two lost
  g.SendMem(u"\U0001F600\u00F1");
  g.SendMem(u"x \xD800");               // a lone surrogate: lost in UTF-8 too
  EXPECT_EQ(Saved(g, dir, false),
            "\x82\xA0 plain\r\ncaf? ? ?\r\nch 0 0 10 0 \"??\r\nx ?\r\n");
  EXPECT_EQ(g.SaveLostChars(), 5);
  EXPECT_EQ(lines(g), (std::vector<Integer>{2, 3, 4}));

  Saved(g, dir, true);
  EXPECT_EQ(g.SaveLostChars(), 1);
  EXPECT_EQ(lines(g), (std::vector<Integer>{4}));

  EXPECT_FALSE(g.SaveTempFile(dir.U16File("missing/JWC_TEMP.TXT")));
  EXPECT_EQ(g.SaveLostChars(), 0);
  EXPECT_TRUE(g.SaveLostLines().empty());

  Saved(g, dir, false);
  g.DataInit();
  EXPECT_EQ(g.SaveLostChars(), 0);
  EXPECT_TRUE(g.SaveLostLines().empty());
}

TEST(SaveTempFile, FailureLeavesNoFileAndKeepsTheBuffer) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  TJGdata g;
  g.S_Init();
  g.S_LGrp(1);
  g.S_Line(0, 0, 1, 1);

  // The name is taken by a directory: nothing is written and nothing removed.
  const auto sub = dir.File("JWC_TEMP.TXT");
  ASSERT_TRUE(std::filesystem::create_directory(sub));
  EXPECT_FALSE(g.SaveTempFile(U16(sub)));
  EXPECT_TRUE(std::filesystem::is_directory(sub));
  // A directory that does not exist.
  EXPECT_FALSE(g.SaveTempFile(dir.U16File("missing/JWC_TEMP.TXT")));
  EXPECT_FALSE(g.SaveTempFile(u""));
  EXPECT_EQ(Entries(g), (std::vector<std::u16string>{u"lg1", u"0 0 1 1"}));
}

// Permissions mean nothing to root, so the write runs in a child process that has
// given them up.
TEST(SaveTempFile, DirectoryThatCannotBeWritten) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const auto ro = dir.File("ro");
  const auto rw = dir.File("rw");
  ASSERT_TRUE(std::filesystem::create_directory(ro));
  ASSERT_TRUE(std::filesystem::create_directory(rw));
  // In a writable directory, a file that may not be written.
  const auto locked = rw + "/JWC_TEMP.TXT";
  ASSERT_TRUE(WriteBytes(locked, "host's lines\r\n"));
  ::chmod(locked.c_str(), 0444);
  ::chmod(ro.c_str(), 0555);
  ::chmod(rw.c_str(), 0777);
  ::chmod(dir.path().c_str(), 0755);

  const pid_t pid = ::fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    int bad = 0;
    TJGdata g;
    g.S_Init();
    g.S_LGrp(1);
    const bool w1 = g.SaveTempFile(U16(ro + "/JWC_TEMP.TXT"));
    if (w1 || std::filesystem::exists(ro + "/JWC_TEMP.TXT")) bad |= 1;
    // Either the new lines are there whole, or the file is gone.
    const bool w2 = g.SaveTempFile(U16(locked));
    const bool there = std::filesystem::exists(locked);
    if (w2 ? ReadBytes(locked) != "lg1\r\n" : there) bad |= 2;
    if (g.t_MemN != 1 || g.t_Mem[0] != u"lg1") bad |= 4;
    ::_exit(bad);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: file in read-only directory, 2: locked file left "
                                       "incomplete, 4: buffer changed";
}

}  // namespace jww
