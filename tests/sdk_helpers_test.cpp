// The helpers a tool is written with: the drawing order as a range of kinds and
// records, UTF-8 texts, and the run helper's contract with the host (the file
// beside the program, S_Init first, written back only on success).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LibrarySupport.h"
#include "TestSupport.h"
#include "exchange/JwwEntities.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwRun.h"
#include "exchange/JwwText.h"
#include "exchange/JwwTransform.h"
#include "src/platform/Platform.h"

namespace jww {

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// ---- The drawing order ------------------------------------------------------------

TEST(Entities, GiveEveryEntryInOrderWithItsKindAndRecord) {
  TJGdata g;
  Feed(g, {"1 2 3 4", "ci 5 5 2", "sc 1 1 2 1 0 0 90 5", "se 1 1 2 1 0 0 90 0", "5 6 7 8",
           "ch 0 0 1 0 \"字", "BL 3 3 扉"});
  struct Seen {
    Integer kind, index;
    std::string what;
  };
  std::vector<Seen> seen;
  for (const jww::Entity& e : jww::Entities(g)) {
    const std::string what = std::visit(
        jww::Overloaded{
            [](const TJwwEntLine* l) { return "line from " + std::to_string(int(l->x1)); },
            [](const TJwwEntCircle* c) { return "circle of " + std::to_string(int(c->cr)); },
            [](const TJwwEntSldC* s) { return "circular solid " + std::to_string(s->fl); },
            [](const TJwwEntText* t) { return "text " + jww::ToUtf8(t->st); },
            [](const TJwwEntBlk* b) { return "block " + jww::ToUtf8(b->nam); },
            [](const auto*) { return std::string("other"); },
            [](std::monostate) { return std::string("none"); }},
        e.record);
    seen.push_back({e.kind, e.index, what});
  }
  const std::vector<Seen> expected = {
      {kLine, 0, "line from 1"},        {kCircle, 0, "circle of 2"},
      {kSolidC, 0, "circular solid 5"}, {kSolidE, 0, "circular solid 0"},
      {kLine, 1, "line from 5"},        {kText, 0, "text 字"},
      {kBlock, 0, "block 扉"}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].kind, expected[i].kind) << i;
    EXPECT_EQ(seen[i].index, expected[i].index) << i;
    EXPECT_EQ(seen[i].what, expected[i].what) << i;
  }
  EXPECT_EQ(jww::Entities(g).size(), 7u);
}

TEST(Entities, AnEntryNamingNoRecordHasNone) {
  TJGdata g;
  Feed(g, {"1 2 3 4"});
  g.EntNo[0] = {kCircle, 0};  // no circle was read
  g.EntNo[1] = {99, 0};       // no such kind, one past the count once it is raised
  g.EntN = 2;
  std::vector<jww::Entity> all(jww::Entities(g).begin(), jww::Entities(g).end());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].kind, kCircle);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(all[0].record));
  EXPECT_EQ(all[1].kind, 99);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(all[1].record));
  g.EntN = -5;
  EXPECT_EQ(jww::Entities(g).begin(), jww::Entities(g).end());
}

// A walk that adds entities (through builders that grow the store many times
// over) walks the entries it began with, in order, and no further.
TEST(Entities, AToolMayAddWhileItWalks) {
  TJGdata g;
  Feed(g, {"0 0 1 0", "ci 0 0 5", "2 0 3 0"});
  std::vector<Integer> kinds;
  for (const jww::Entity& e : jww::Entities(g)) {
    kinds.push_back(e.kind);
    for (int i = 0; i < 3000; ++i) g.A_Line(i, 0, i, 1);
  }
  EXPECT_EQ(kinds, (std::vector<Integer>{kLine, kCircle, kLine}));
  EXPECT_EQ(g.EntN, 3 + 9000);
  // An order emptied under the walk gives entries of no record, not old memory.
  std::vector<bool> named;
  for (const jww::Entity& e : jww::Entities(g)) {
    named.push_back(!std::holds_alternative<std::monostate>(e.record));
    if (named.size() == 1) g.DataInit();
    if (named.size() == 3) break;
  }
  EXPECT_EQ(named, (std::vector<bool>{true, false, false}));
}

// ---- UTF-8 --------------------------------------------------------------------------

TEST(Utf8Text, BothWays) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string text;
  } cases[] = {
      {"ASCII", "ci 0 0 5", u"ci 0 0 5"},
      {"Japanese", "半径 25", u"半径 25"},
      {"beyond the basic plane", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"empty", "", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jww::FromUtf8(c.utf8), c.text) << c.name;
    EXPECT_EQ(jww::ToUtf8(c.text), c.utf8) << c.name;
  }
}

TEST(Utf8Text, MalformedBytesAndLoneSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(jww::FromUtf8("a\x80z"), u"a\uFFFDz");                  // stray continuation byte
  EXPECT_EQ(jww::FromUtf8("a\xE5\x8D"), u"a\uFFFD\uFFFD");          // cut sequence
  EXPECT_EQ(jww::FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(jww::FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  EXPECT_EQ(jww::ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(jww::ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
}

// ---- The run helper -----------------------------------------------------------------

class RunHelper : public ::testing::Test {
 protected:
  RunHelper() { platform::SetProgramFilePathForTesting(U16(dir_.File("tool"))); }
  ~RunHelper() override { platform::SetProgramFilePathForTesting(u""); }
  std::string Exchange() const { return dir_.File("JWC_TEMP.TXT"); }
  TempDir dir_;
};

TEST_F(RunHelper, ReadsBesideTheProgramAndWritesBackOnSuccess) {
  ASSERT_TRUE(WriteBytes(Exchange(), "lg3\r\nly4\r\n1 2 3 4\r\n"));
  EXPECT_EQ(U8(jww::ExchangeFile()), Exchange());
  Integer lines = -1;
  EXPECT_TRUE(jww::Run([&](TJGdata& jg) {
    lines = jg.EntLineN;
    jg.S_LGrp(jg.CurLGrp);  // written although 3 was never sent: S_Init came first
    jg.S_Text(0, 1, 2, 1, 0, jww::FromUtf8("寸法 "s + std::to_string(25)));
    return true;
  }));
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(ReadBytes(Exchange()), "lg3\r\nch 1 2 1 0 \"\x90\xA1\x96\x40 25\r\n");  // CP932
}

TEST_F(RunHelper, CancelLeavesTheFileAsTheHostWroteIt) {
  const std::string handed = "lc2\r\nci 0 0 5\r\n";
  ASSERT_TRUE(WriteBytes(Exchange(), handed));
  EXPECT_FALSE(jww::Run([](TJGdata& jg) {
    jg.S_Circle(0, 0, 1);
    return false;
  }));
  EXPECT_EQ(ReadBytes(Exchange()), handed);
}

TEST_F(RunHelper, AMissingFileIsTheDefaultsAndAToolWithoutResultWritesBack) {
  bool called = false;
  EXPECT_TRUE(jww::Run([&](TJGdata& jg) {
    called = true;
    EXPECT_EQ(jg.EntN, 0);
    EXPECT_EQ(jg.CurCol, 1);
  }));
  EXPECT_TRUE(called);
  EXPECT_EQ(ReadBytes(Exchange()), "hq\r\n");  // nothing sent: the single line hq
}

// After its save the run tells on standard error what did not go back whole:
// block insertions a re-emission passed, then characters the code page lost.
TEST_F(RunHelper, SaysWhatDidNotGoBackWhole) {
  struct Case {
    const char* name;
    std::string handed;
    std::function<bool(TJGdata&)> tool;
    std::string told;
  };
  const std::string threeBlocks = "BL 1 1 a\r\n0 0 1 0\r\nBL 2 2 b\r\nBL 3 3 c\r\n";
  const std::vector<Case> cases = {
      {"three blocks moved", threeBlocks,
       [](TJGdata& jg) {
         jww::S_EntAllp(jg, jww::Transform::Translation(5, 0));
         return true;
       },
       "3 block insertions of the selection could not be written back: a host that replaces "
       "the selection loses them\n"},
      {"one block copied", "BL 1 1 a\r\n",
       [](TJGdata& jg) {
         jg.S_EntAll();
         return true;
       },
       "1 block insertion of the selection could not be written back: a host that replaces the "
       "selection loses it\n"},
      {"characters lost beside a block", "BL 1 1 a\r\n",
       [](TJGdata& jg) {
         jg.S_EntAllp();
         jg.S_Text(0, 0, 0, 1, 0, u"\u2300 100");
         jg.S_Text(0, 0, 5, 1, 0, u"\u2300\u2300");
         return true;
       },
       "1 block insertion of the selection could not be written back: a host that replaces the "
       "selection loses it\n3 characters that CP932 cannot hold were written as \"?\" in lines "
       "3 and 4\n"},
      {"blocks not re-emitted", threeBlocks,
       [](TJGdata& jg) {
         jg.S_Circle(0, 0, 1);
         return true;
       },
       ""},
      {"cancelled", threeBlocks,
       [](TJGdata& jg) {
         jg.S_EntAll();
         return false;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteBytes(Exchange(), c.handed));
    ::testing::internal::CaptureStderr();
    jww::Run(c.tool);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.told);
  }
  // A save that fails tells its failure by its result, and nothing of losses.
  fs::remove(Exchange());
  fs::create_directory(Exchange());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(jww::Run([](TJGdata& jg) { jg.S_Text(0, 0, 0, 1, 0, u"\u2300"); }));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(RunHelper, StartRunSaysWhetherTheFileWasRead) {
  TJGdata jg;
  EXPECT_FALSE(jww::StartRun(jg, jww::ExchangeFile()));
  ASSERT_TRUE(WriteBytes(Exchange(), "lg2\r\n"));
  TJGdata again;
  EXPECT_TRUE(jww::StartRun(again, jww::ExchangeFile()));
  again.S_LGrp(0);  // after S_Init the first layer group is written, whatever it is
  EXPECT_EQ(Entries(again), Lines{u"lg0"});
}

}  // namespace

}  // namespace jww
