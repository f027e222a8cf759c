// Re-emitting the entity store: the exact command lines of S_EntAll and S_EntAllp
// for small drawings, the Escape stop, the grouped polyline pass against a plain
// two-pass reference, and a write-and-read-back round trip of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "LibrarySupport.h"
#include "TestSupport.h"
#include "src/exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwTransform.h"
#include "src/exchange/JwwProbe.h"
#include "src/exchange/LineForms.h"
#include "src/exchange/Slots.h"
#include "src/platform/Platform.h"

namespace jww {

namespace {

struct Ov {  // the eight overrides; the default keeps every attribute
  Integer a1 = -1, a2 = -1, a3 = -1, a4 = -1, a5 = -1, a6 = -1, a7 = -1, a8 = 0;
};
void EntAll(TJGdata& g, const Ov& o) { g.S_EntAll(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8); }
void EntAllp(TJGdata& g, const Ov& o) {
  g.S_EntAllp(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
}

// Replaces the keyboard: counts the queries; the key is down from query `downFrom`
// on (0: never).
class EscapeScript {
 public:
  explicit EscapeScript(int downFrom = 0) : downFrom_(downFrom) {
    platform::SetEscapeKeySource([this] {
      ++queries;
      return downFrom_ > 0 && queries >= downFrom_;
    });
  }
  ~EscapeScript() { platform::SetEscapeKeySource({}); }
  EscapeScript(const EscapeScript&) = delete;
  EscapeScript& operator=(const EscapeScript&) = delete;
  void Reset(int downFrom) {
    downFrom_ = downFrom;
    queries = 0;
  }
  int queries = 0;

 private:
  int downFrom_;
};

void AppendEntry(TJGdata& g, Integer yn, Integer no) {
  g.EntNo[slots::Append(g.EntNo, g.EntN)] = {yn, no};
}

class Reemit : public ::testing::Test {
 protected:
  EscapeScript escape_;  // never down unless a test says so
};

// ---- Attribute overrides ----------------------------------------------------------

TEST_F(Reemit, LineOverridesKeepOrReplaceEachAttribute) {
  struct Case {
    const char* what;
    Ov o;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"all kept", {}, L({"lg2", "ly3", "lc5", "lt2", "lw4", "z1", "0 0 10 0"})},
      {"layer 16 keeps", {16, 16}, L({"lg2", "ly3", "lc5", "lt2", "lw4", "z1", "0 0 10 0"})},
      {"group 0 and layer 0 replace, then the host's layer comes back",
       {0, 0, 7, 9, 3},
       L({"lg0", "ly0", "lc7", "lt9", "lw3", "z1", "0 0 10 0", "lg2", "ly3"})},
      {"-2 is no keep value",
       {-1, -1, -2, -1, -2},
       L({"lg2", "ly3", "lc-2", "lt2", "lw0", "z1", "0 0 10 0"})},
      {"layer 15 replaces, group -2 keeps",
       {-2, 15},
       L({"lg2", "lyF", "lc5", "lt2", "lw4", "z1", "0 0 10 0", "ly3"})},
      {"line type and width reach their commands",
       {-1, -1, -1, -5, 30001},
       L({"lg2", "ly3", "lc5", "lt-5", "lw0", "z1", "0 0 10 0"})},
      {"text overrides do not touch a line",
       {-1, -1, -1, -1, -1, 4, 4, 77},
       L({"lg2", "ly3", "lc5", "lt2", "lw4", "z1", "0 0 10 0"})},
  };
  for (const auto& c : cases) {
    for (auto run : {EntAll, EntAllp}) {
      SCOPED_TRACE(c.what);
      TJGdata g;
      Feed(g, {"lg2", "ly3", "lc5", "lt2", "lw4", "z1", "0 0 10 0"});
      g.S_Init();
      run(g, c.o);
      EXPECT_EQ(Entries(g), c.expected);
    }
  }
}

TEST_F(Reemit, TextTypeMbsCodeAndFontComeFromTheTextOrTheOverride) {
  struct Case {
    const char* what;
    Ov o;
    const char* type;
    const char* mbs;
  };
  const std::vector<Case> cases = {
      {"kept", {}, "cn3", "cc2"},
      {"text colour override writes the free size",
       {-1, -1, -1, -1, -1, 5},
       "cn0 3.5 4.5 0.5 5",
       "cc2"},
      {"Mbs override", {-1, -1, -1, -1, -1, -1, 7}, "cn3", "cc7"},
      {"other negatives reach the commands",
       {-1, -1, -1, -1, -1, -2, 9},
       "cn0 3.5 4.5 0.5 -2",
       "cc0"},
      {"pen overrides do not touch a text", {-1, -1, 4, 4, 4}, "cn3", "cc2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    Feed(g, {"hcw 1 2 3.5 4 5 6 7 8 9 10", "hch 1 2 4.5 4 5 6 7 8 9 10",
             "hcd 0 0 0.5 0 0 0 0 0 0 0", "hcc 1 2 6 4 5 6 7 8 9 10", "lw1", "cn3", "cc2",
             "cn\"$Arial Narrow", "z4", "cr 1 2 3 0 \"AB  C"});
    g.S_Init();
    EntAll(g, c.o);
    EXPECT_EQ(Entries(g), L({"lg0", "ly0", c.type, c.mbs, "cn\"$Arial Narrow", "z4",
                             "cr 1 2 3 0 \"", "AB  C"}));
  }
}

TEST_F(Reemit, SolidColourRule) {
  struct Case {
    const char* what;
    Ov o;
    Lines expected;
  };
  // A three-point solid stored with RGB colour 255, then a four-point one in colour 6.
  const std::vector<Case> cases = {
      {"kept: RGB back for colour 10, plain colour otherwise",
       {},
       L({"lg0", "ly0", "lc10 255", "sl 0 0 1 0 1 1", "lc6", "sl 0 0 1 0 1 1 0 1"})},
      {"10 takes the eighth override for every solid",
       {-1, -1, 10, -1, -1, -1, -1, 65280},
       L({"lg0", "ly0", "lc10 65280", "sl 0 0 1 0 1 1", "sl 0 0 1 0 1 1 0 1"})},
      {"a plain colour ignores the eighth override",
       {-1, -1, 5, -1, -1, -1, -1, 65280},
       L({"lg0", "ly0", "lc5", "sl 0 0 1 0 1 1", "sl 0 0 1 0 1 1 0 1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    Feed(g, {"lc10 255", "sl 0 0 1 0 1 1", "lc6", "sl 0 0 1 0 1 1 0 1"});
    g.S_Init();
    EntAll(g, c.o);
    EXPECT_EQ(Entries(g), c.expected);
  }
}

TEST_F(Reemit, OnlySolidsOfKindsNineAndThirteenCarryAWidth) {
  TJGdata g;
  // Every solid with a width of its own.
  Feed(g, {"lc3", "lw2", "sl 0 0 1 0", "lw3", "sl 0 0 1 0 1 1", "lw4", "sl 0 0 1 0 1 1 0 1", "lw5",
           "sc 0 0 5 1 0 0 360 0", "lw6", "se 0 0 5 1 0 0 360 0", "lw7", "so 0 0 5 1 0 0 360 2",
           "lw8", "sg 0 0 5 1 0 0 360 2"});
  g.S_Init();
  EntAll(g, {});
  EXPECT_EQ(Entries(g),
            L({"lg0", "ly0", "lc3", "lw2", "sl 0 0 1 0", "sl 0 0 1 0 1 1", "sl 0 0 1 0 1 1 0 1",
               "sc 0 0 5 1 0 0 360 0", "lw6", "se 0 0 5 1 0 0 360 0", "so 0 0 5 1 0 0 360 2",
               "sg 0 0 5 1 0 0 360 2"}));
}

TEST_F(Reemit, NoWidthLineWhileTheFileHadNone) {
  TJGdata g;
  Feed(g, {"lc3", "0 0 1 0"});
  g.S_Init();
  EntAll(g, {-1, -1, -1, -1, 7});
  EXPECT_EQ(Entries(g), L({"lg0", "ly0", "lc3", "lt1", "0 0 1 0"}));
}

TEST_F(Reemit, DimensionTakesLayerFlagsPenAndTextFromTheirOwnParts) {
  TJGdata g;
  // The dimension line is read under colour 3, line type 2, width 1; the dimension
  // itself under group 1, layer 2, colour 7, line type 5, width 9, flag 2.
  Feed(g, {"lc3", "lt2", "lw1", "msg", "0 0 3 4", "lg1", "ly2", "lc7", "lt5", "lw9", "z2",
           "cs 1 1 10 0 \"5"});
  g.S_Init();
  EntAll(g, {});
  const std::string font = "cn\"$" + U8(lineforms::kDefaultFont);
  EXPECT_EQ(Entries(g), L({"lg1", "ly2", "lc3", "lt2", "lw1", "cn1", "cc0", font.c_str(), "z2",
                           "msg", "0 0 3 4", "cs 1 1 10 0 \"", "5"}));

  TJGdata h;
  Feed(h, {"lc3", "msg", "0 0 3 4", "cs 1 1 10 0 \"5"});
  h.S_Init();
  EntAll(h, {-1, -1, 8, -1, -1, 4, 3});
  EXPECT_EQ(Entries(h), L({"lg0", "ly0", "lc8", "lt1", "cn0 3 3 0 4", "cc3", font.c_str(), "msg",
                           "0 0 3 4", "cs 1 1 10 0 \"", "5"}));
}

TEST_F(Reemit, PointsMarksBlocksAndRefusedGeometry) {
  // A point and a mark in point colour 4; a zero-length line with a flag; a block
  // insertion; a circle of radius 0. Refused geometry still gets its attribute and
  // flag lines; the block writes nothing.
  const auto load = [](TJGdata& g) {
    Feed(g, {"pn4", "lc6", "pt 1 2", "z3", "pt 3 4 2 45 5", "z1", "0 0 0 0", "BL 5 5 blk",
             "ci 0 0 0"});
    g.S_Init();
  };
  TJGdata g;
  load(g);
  EntAll(g, {});
  EXPECT_EQ(Entries(g),
            L({"lg0", "ly0", "pn4", "pt 1 2", "z3", "pt 3 4 2 45 5", "lc6", "lt1", "z1"}));
  TJGdata h;
  load(h);
  EntAllp(h, {-1, -1, 8});
  EXPECT_EQ(Entries(h),
            L({"lg0", "ly0", "pn8", "pt 1 2", "z3", "pt 3 4 2 45 5", "lc8", "lt1", "z1"}));
}

// Every face of the re-emission counts the block insertions it passed and
// could not write; a drawing-order entry that names no block is none.
TEST_F(Reemit, BlockInsertionsNotWrittenAreCounted) {
  struct Face {
    const char* name;
    std::function<void(TJGdata&)> run;
  };
  const Transform move = Transform::Translation(5, 5);
  const std::vector<Face> faces = {
      {"S_EntAll", [](TJGdata& g) { g.S_EntAll(); }},
      {"S_EntAllp", [](TJGdata& g) { g.S_EntAllp(3, 4, 5); }},
      {"jww::S_EntAll", [&](TJGdata& g) { jww::S_EntAll(g, move); }},
      {"jww::S_EntAllp", [&](TJGdata& g) { jww::S_EntAllp(g, move); }},
  };
  for (const Face& f : faces) {
    SCOPED_TRACE(f.name);
    TJGdata g;
    EXPECT_EQ(g.NotReemitted(), 0);
    Feed(g, {"BL 5 5 blk", "pl", "0 0 1 0", "1 0 1 1", "#", "BL 6 6 other", "ci 0 0 2"});
    AppendEntry(g, kBlock, 7);  // no such block
    g.S_Init();
    f.run(g);
    EXPECT_EQ(g.NotReemitted(), 2);
    for (const std::u16string& line : Entries(g)) EXPECT_EQ(line.find(u"BL"), line.npos);
    // Each run counts anew; DataInit forgets.
    f.run(g);
    EXPECT_EQ(g.NotReemitted(), 2);
    g.DataInit();
    EXPECT_EQ(g.NotReemitted(), 0);
    f.run(g);
    EXPECT_EQ(g.NotReemitted(), 0);
  }
  // Escape at position 100 ends the run there: the block after it was not reached.
  TJGdata g;
  Feed(g, {"BL 1 1 first"});
  for (int i = 0; i < 150; ++i) g.A_Line(i, 0, i, 1);
  Feed(g, {"BL 2 2 last"});
  g.S_Init();
  escape_.Reset(2);
  g.S_EntAll();
  EXPECT_EQ(g.NotReemitted(), 1);
}

// The members' defaults keep everything: S_EntAllp() is the run with every
// override that keeps.
TEST_F(Reemit, DefaultsKeepEveryAttribute) {
  const std::vector<std::string> drawing = {"lg2", "ly3", "lc5", "lw4", "pl", "0 0 1 0", "1 0 1 1",
                                            "#", "cn0 2 2 0 6", "ch 0 0 1 0 \"T", "sl 0 0 1 1"};
  TJGdata plain, kept;
  Feed(plain, drawing);
  Feed(kept, drawing);
  plain.S_Init();
  kept.S_Init();
  plain.S_EntAllp();
  plain.S_EntAll();
  EntAllp(kept, {});
  EntAll(kept, {});
  EXPECT_EQ(Entries(plain), Entries(kept));
}

TEST_F(Reemit, EmptyStoreWritesOnlyTheMarkerAndTheRestore) {
  TJGdata g;
  g.Zusun = true;
  g.S_Init();
  EntAll(g, {});
  EXPECT_EQ(Entries(g), L({"bz", "lg0", "ly0"}));
  EntAllp(g, {});
  EXPECT_EQ(Entries(g), L({"bz", "lg0", "ly0", "bz"}));
  EXPECT_EQ(escape_.queries, 0);
}

// EntN is a public field: a drawing order a tool has left out of step with its
// entries emits what it can and reads nothing out of bounds.
TEST_F(Reemit, DrawingOrderOutOfStepWithItsEntries) {
  for (const bool grouped : {false, true}) {
    TJGdata g;
    Feed(g, {"0 0 1 0", "ci 0 0 5", "1 0 2 0"});
    g.EntLine[1].CrvNo = 1;
    g.EntN = -3;
    g.S_Init();
    grouped ? EntAllp(g, {}) : EntAll(g, {});
    EXPECT_EQ(Entries(g), L({"lg0", "ly0"})) << grouped;
  }
}

// ---- Polyline blocks ------------------------------------------------------------------

TEST_F(Reemit, CurveLinesAreGroupedAfterEverythingElse) {
  TJGdata g;
  Feed(g, {"0 0 1 0", "ci 0 0 5", "1 0 2 0"});
  g.EntLine[0].CrvNo = 1;
  g.EntLine[1].CrvNo = 1;
  g.S_Init();
  EntAllp(g, {});
  EXPECT_EQ(Entries(g),
            L({"lg0", "ly0", "lc1", "lt1", "ci 0 0 5", "pl", "0 0 1 0", "1 0 2 0", "#"}));

  TJGdata h;  // the same store, each line alone and in drawing order
  Feed(h, {"0 0 1 0", "ci 0 0 5", "1 0 2 0"});
  h.EntLine[0].CrvNo = 1;
  h.EntLine[1].CrvNo = 1;
  h.S_Init();
  EntAll(h, {});
  EXPECT_EQ(Entries(h), L({"lg0", "ly0", "lc1", "lt1", "0 0 1 0", "ci 0 0 5", "1 0 2 0"}));
}

TEST_F(Reemit, CurveNumbersWithoutLinesMakeNoBlock) {
  TJGdata g;
  // Curve 1 with one line, curve 2 with none, curve 3 with two, then a lone line.
  Feed(g, {"pl", "0 0 1 0", "#", "pl", "#", "pl", "5 5 6 6", "7 7 8 8", "#", "9 9 10 10"});
  ASSERT_EQ(g.EntN, 4);
  g.S_Init();
  EntAllp(g, {});
  EXPECT_EQ(Entries(g), L({"lg0", "ly0", "lc1", "lt1", "9 9 10 10", "pl", "0 0 1 0", "#", "pl",
                           "5 5 6 6", "7 7 8 8", "#"}));
  EXPECT_EQ(escape_.queries, 4);  // position 0, then curve numbers 1, 2 and 3
}

// A drawing order counted up to the largest Integer (a count a tool set by
// hand) still closes its blocks after their last lines.
TEST_F(Reemit, DrawingOrderCountedToTheLargestInteger) {
  TJGdata g;
  Feed(g, {"pl", "0 0 1 0", "1 0 2 0", "#", "pl", "5 5 6 6", "#"});
  g.EntN = std::numeric_limits<Integer>::max();
  g.S_Init();
  EntAllp(g, {});
  EXPECT_EQ(Entries(g), L({"lg0", "ly0", "lc1", "lt1", "pl", "0 0 1 0", "1 0 2 0", "#", "pl",
                           "5 5 6 6", "#"}));
}

// A dimension whose length overflows goes without its measure, read back
// from a file as well as built.
TEST_F(Reemit, DimensionOfAnOverflowingLengthGoesWithoutItsMeasure) {
  TJGdata g;
  Feed(g, {"msg", "-1E308 0 1E308 0", "cs 0 0 1 0 \"", "msg", "-1E308 0 1E308 0",
           "cs 0 0 1 0 \"far"});
  g.A_Dim(1.7976931348623157e308, -26, 9e-11, 1.7976931348623157e308, -994.3, 298531.6, 66.5,
          455, u"");
  g.S_Init();
  EntAll(g, {});
  const Lines lines = Entries(g);
  EXPECT_EQ(Lines(std::find(lines.begin(), lines.end(), u"msg"), lines.end()),
            L({"msg", "-1E308 0 1E308 0", "cs 0 0 1 0 \"", "", "msg", "-1E308 0 1E308 0",
               "cs 0 0 1 0 \"", "far", "msg", "1.79769313486231E308 -26 9E-11 1.79769313486231E308",
               "cs -994.3 298531.6 66.5 455 \"", ""}));
}

TEST_F(Reemit, AttributeChangesInsideACurveStayInsideTheBlock) {
  TJGdata g;
  Feed(g, {"pl", "0 0 1 0", "1 0 2 0", "2 0 3 0", "#"});
  g.EntLine[1].att.Col = 4;
  g.EntLine[2].att.Attr = 1;
  g.S_Init();
  EntAllp(g, {});
  EXPECT_EQ(Entries(g), L({"lg0", "ly0", "lc1", "lt1", "pl", "0 0 1 0", "lc4", "1 0 2 0", "lc1",
                           "z1", "2 0 3 0", "#"}));
}

// ---- Escape ------------------------------------------------------------------------------

TEST_F(Reemit, EscapeHeldFromTheStartLeavesOnlyTheRestoreLines) {
  for (auto run : {EntAll, EntAllp}) {
    TJGdata g;
    Feed(g, {"bz", "lg5", "ly6", "0 0 1 0", "ci 0 0 5"});
    g.S_Init();
    g.S_Comment(u"caller");
    escape_.Reset(1);
    run(g, {});
    EXPECT_EQ(Entries(g), L({"lg5", "ly6"}));
    EXPECT_EQ(escape_.queries, 1);
  }
}

TEST_F(Reemit, EscapeIsQueriedAtEveryHundredthPosition) {
  struct Case {
    int entities;
    int queries;
  };
  for (const Case c : {Case{1, 1}, Case{100, 1}, Case{101, 2}, Case{201, 3}}) {
    for (auto run : {EntAll, EntAllp}) {
      SCOPED_TRACE(c.entities);
      TJGdata g;
      for (int i = 0; i < c.entities; ++i) g.A_Line(i, 0, i, 1);
      g.S_Init();
      escape_.Reset(0);
      run(g, {});
      EXPECT_EQ(escape_.queries, c.queries);
      EXPECT_EQ(g.t_MemN, 4 + c.entities);  // lg0 ly0 lc1 lt1 and the lines
    }
  }
}

TEST_F(Reemit, EscapeAtPositionHundredDropsTheWholeRun) {
  for (auto run : {EntAll, EntAllp}) {
    TJGdata g;
    Feed(g, {"lg0", "lg2"});  // the host is on group 0, the lines on group 2
    for (int i = 0; i < 150; ++i) g.A_Line(i, 0, i, 1);
    g.S_Init();
    escape_.Reset(2);
    run(g, {});
    EXPECT_EQ(escape_.queries, 2);
    EXPECT_EQ(Entries(g), L({"lg0", "ly0"}));
    // The dropped lines still count as sent: colour 1 was the last colour written.
    g.S_Col(1, 0);
    EXPECT_EQ(g.t_MemN, 2);
  }
}

TEST_F(Reemit, EscapeDuringTheCurvePassDropsTheWholeRun) {
  TJGdata g;
  Feed(g, {"lg0", "lg2", "pl", "0 0 1 0", "#", "pl", "1 1 2 2", "#", "pl", "3 3 4 4", "#"});
  g.S_Init();
  escape_.Reset(3);  // position 0, curve 1, then down at curve 2
  EntAllp(g, {});
  EXPECT_EQ(escape_.queries, 3);
  EXPECT_EQ(Entries(g), L({"lg0", "ly0"}));
}

// ---- The grouped pass against the plain two-pass walk -----------------------------------

// The two passes walked literally: the curve pass scans the whole drawing order
// once per curve number and, for each of its lines, scans forward for the next one.
// Handles the kinds the generated drawings hold: lines, circles and skipped entries.
void ReferenceEntAllp(const TJGdata& src, TJGdata& out, const Ov& o) {
  if (src.Zusun) out.SendMem(u"bz");
  const auto pen = [&](const TJwwEntAttr& a) {
    out.S_LGrp(o.a1 >= 0 && o.a1 <= 15 ? o.a1 : a.LGrp);
    out.S_Lay(o.a2 >= 0 && o.a2 <= 15 ? o.a2 : a.Lay);
    out.S_Col(o.a3 == -1 ? a.Col : o.a3, 0);
    out.S_Ltp(o.a4 == -1 ? a.Ltp : o.a4, 0);
    out.S_Wid(o.a5 == -1 ? a.Wid : o.a5);
  };
  const auto isCurveLine = [&](Integer pos, Integer crv) {
    const TJwwEntNo& e = src.EntNo[pos];
    return e.yn == 1 && src.EntLine[e.no].CrvNo == crv;
  };
  const auto linep = [&](Integer idx, Integer p, Integer& c) {
    const TJwwEntLine& l = src.EntLine[idx];
    pen(l.att);
    if (l.CrvNo > 0 && l.CrvNo != c) {
      out.S_PLineStart();
      c = l.CrvNo;
    }
    out.S_Attr(l.att.Attr);
    out.S_Line(l.x1, l.y1, l.x2, l.y2);
    const bool open = p + 1 <= src.EntN - 1 && c > 0 && isCurveLine(p + 1, c);
    if (!open && c > 0) {
      out.S_PLineEnd();
      c = 0;
    }
  };
  bool stop = false;
  Integer m = 0;
  for (Integer i = 0; i < src.EntN; ++i) {
    if (i % 100 == 0 && EscapeDown()) {
      stop = true;
      break;
    }
    const TJwwEntNo& e = src.EntNo[i];
    if (e.yn == 1) {
      const TJwwEntLine& l = src.EntLine[e.no];
      Integer c = 0;
      if (l.CrvNo <= 0)
        linep(e.no, i, c);
      else
        m = std::max(m, l.CrvNo);
    } else if (e.yn == 2) {
      const TJwwEntCircle& k = src.EntCirc[e.no];
      pen(k.att);
      out.S_Attr(k.att.Attr);
      out.S_Circle(k.cx, k.cy, k.cr);
    }
  }
  if (!stop && m > 0) {
    for (Integer j = 1; j <= m; ++j) {
      if (EscapeDown()) {
        stop = true;
        break;
      }
      Integer c = 0;
      for (Integer i = 0; i < src.EntN; ++i) {
        if (!isCurveLine(i, j)) continue;
        Integer k = i + 1;
        while (k < src.EntN && !isCurveLine(k, j)) ++k;
        linep(src.EntNo[i].no, k < src.EntN ? k - 1 : src.EntN + 1, c);
      }
    }
  }
  if (stop) out.StopJwwGaibu();
  out.S_LGrp(src.CurLGrp);
  out.S_Lay(src.CurLay);
}

TEST_F(Reemit, GroupedCurvePassMatchesThePlainTwoPassWalk) {
  std::mt19937 rng(20240521);
  const auto pick = [&](std::initializer_list<Integer> values) {
    std::uniform_int_distribution<std::size_t> d(0, values.size() - 1);
    return *(values.begin() + d(rng));
  };
  for (int drawing = 0; drawing < 300; ++drawing) {
    SCOPED_TRACE(drawing);
    TJGdata g;
    TJGdata ref;
    const Integer entities = std::uniform_int_distribution<Integer>(0, 350)(rng);
    const Integer curves = std::uniform_int_distribution<Integer>(1, 8)(rng);
    for (Integer i = 0; i < entities; ++i) {
      g.A_LGrp(pick({0, 0, 0, 1}));
      g.A_Col(pick({1, 1, 2}), 0);
      g.A_Attr(pick({0, 0, 0, 1, 24}));
      const Integer kind = pick({1, 1, 1, 1, 1, 1, 2, 2, 8, 0, 99});
      if (kind == 1) {
        g.A_Line(i, 0, i, 1);
        TJwwEntLine& l = g.EntLine[g.EntLineN - 1];
        l.CrvNo =
            pick({0, 0, -1}) == 0 ? std::uniform_int_distribution<Integer>(0, curves)(rng) : -1;
        if (pick({0, 0, 0, 0, 1}) == 1) l.y2 = l.y1;  // a zero-length line is not written
      } else if (kind == 2) {
        g.A_Circle(i, i, 1 + i % 3);
      } else {
        AppendEntry(g, kind, 0);
      }
    }
    g.Zusun = ref.Zusun = pick({0, 1}) == 1;
    g.WidF = ref.WidF = pick({0, 1}) == 1;
    g.CurLGrp = ref.CurLGrp = pick({0, 1, 3});
    g.S_Init();
    ref.S_Init();
    const Ov o{pick({-1, 2, 16}), pick({-1, 0}), pick({-1, -1, 3}), pick({-1, 4}),
               pick({-1, -2, 5})};
    const int down = pick({0, 0, 0, 1, 2, 3, 4, 5, 7});

    escape_.Reset(down);
    EntAllp(g, o);
    const int queries = escape_.queries;
    escape_.Reset(down);
    ReferenceEntAllp(g, ref, o);
    EXPECT_EQ(queries, escape_.queries);
    ASSERT_EQ(Entries(g), Entries(ref));
  }
}

// Curve numbers far apart take the sorting path instead of the counting one.
TEST_F(Reemit, SparseCurveNumbersKeepTheirOrder) {
  TJGdata g;
  g.A_Line(0, 0, 1, 0);
  g.A_Line(1, 0, 2, 0);
  g.A_Line(2, 0, 3, 0);
  g.EntLine[0].CrvNo = 5000;
  g.EntLine[1].CrvNo = 3000;
  g.EntLine[2].CrvNo = 5000;
  g.S_Init();
  EntAllp(g, {});
  EXPECT_EQ(Entries(g),
            L({"lg0", "ly0", "lc1", "lt1", "pl", "1 0 2 0", "#", "pl", "0 0 1 0", "2 0 3 0", "#"}));
  EXPECT_EQ(escape_.queries, 1 + 5000);
}

// ---- Written and read back --------------------------------------------------------------

// Everything the write commands carry survives S_EntAll, SaveTempFile and a fresh
// read, kind by kind. What they do not carry, by design:
//   - block insertions are never written;
//   - indicated-point numbers ("hhp") are not written: IPNo comes back 0;
//   - every line is written alone: curve numbers come back 0;
//   - a dimension's flags are written before "msg" and so come back on its line part;
//   - line type is written for lines, circles, arcs and dimensions only, width also
//     for points, marks and solids of kinds 9 and 13; the RGB value of a solid only
//     when its colour is 10. The other fields come back as whatever the reader's
//     state then holds, so they are not compared.
TEST_F(Reemit, EveryKindSurvivesWritingAndReadingBack) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  TJGdata src;
  src.OpenTempFile(U16(std::string(JWW_TEST_DATA) + "/reemit_all_kinds.txt"));
  ASSERT_EQ(src.EntN, 20);
  ASSERT_TRUE(src.MojiCode);
  src.S_Init();
  src.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  const std::u16string file = dir.U16File("JWC_TEMP.TXT");
  ASSERT_TRUE(src.SaveTempFile(file));

  TJGdata back;
  back.OpenTempFile(file);
  EXPECT_TRUE(back.Zusun);
  EXPECT_TRUE(back.MojiCode);

  std::vector<TJwwEntNo> expectedOrder;
  for (Integer i = 0; i < src.EntN; ++i)
    if (src.EntNo[i].yn != kBlock) expectedOrder.push_back(src.EntNo[i]);
  ASSERT_EQ(back.EntN, static_cast<Integer>(expectedOrder.size()));

  // Each record as it must come back: the source's, but for what is not
  // written, which is taken from what came back.
  const auto expected = [](auto a, const auto& b, Integer kind) {
    const bool ltp = kind == kLine || kind == kCircle || kind == kArc || kind == kDim;
    const bool wid = ltp || kind == kPoint || kind == kMark || kind == kSolid2 || kind == kSolidE;
    a.att.IPNo = 0;
    if (!ltp) a.att.Ltp = b.att.Ltp;
    if (!wid) a.att.Wid = b.att.Wid;
    if constexpr (requires { a.CrvNo; }) a.CrvNo = 0;
    if constexpr (requires { a.Color; }) {
      if (a.att.Col != 10) a.Color = b.Color;
    }
    if constexpr (std::is_same_v<decltype(a), TJwwEntDim>) {
      // Layer group and layer are the dimension's, its flags go with its
      // line, the rest of its own attributes is the reader's state.
      a.lin.att = {0, b.lin.att.LGrp, b.lin.att.Lay, a.lin.att.Col, a.lin.att.Ltp,
                   a.lin.att.Wid, a.att.Attr};
      a.lin.CrvNo = 0;
      a.att = {0, a.att.LGrp, a.att.Lay, b.att.Col, b.att.Ltp, b.att.Wid, 0};
      TJwwEntAttr text = b.txt.att;
      text.Col = a.txt.att.Col;
      a.txt.att = text;
    }
    return a;
  };
  for (std::size_t i = 0; i < expectedOrder.size(); ++i) {
    const TJwwEntNo e = expectedOrder[i];
    const TJwwEntNo f = back.EntNo[i];
    SCOPED_TRACE(testing::Message() << "entity " << i << " kind " << e.yn);
    ASSERT_EQ(f.yn, e.yn);
    entitykinds::With(e.yn, [&](auto k) {
      const auto& b = k.Array(back)[static_cast<std::size_t>(f.no)];
      EXPECT_EQ(expected(k.Array(src)[static_cast<std::size_t>(e.no)], b, e.yn), b);
    });
  }
}

}  // namespace

}  // namespace jww
