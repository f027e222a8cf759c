// Reading the entity lines of the exchange file into the store: every kind with
// its attributes, the token counts that decide a kind, solid corners, polylines,
// dimensions, text sizes, the drawing order and the growth of the arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibrarySupport.h"
#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"

namespace jww {

namespace {

using P = TJGdataProbe;

// The count of every kind, indexed by kind 1 to 15.
std::vector<Integer> Counts(const TJGdata& g) {
  // The 0 at the front holds the place of kind 0, so a test can index the result with the yn of an
  // EntNo entry as it stands. The counts must stay in the order of the kind constants; two of them
  // swapped would make a right reading look wrong.
  return {0,          g.EntLineN, g.EntCircN, g.EntArcN,  g.EntTextN, g.EntPntN,
          g.EntMarkN, g.EntDimN,  g.EntBlkN,  g.EntSld2N, g.EntSld3N, g.EntSld4N,
          g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN};
}

// ---- One drawing with every kind, against values worked out by hand.

TEST(ReadEntities, MixedDrawingFieldByField) {
  TJGdata g;
  g.OpenTempFile(U16(JWW_TEST_DATA "/read_entities_mixed.txt"));

  // Each pair is a kind and an index into that kind's own array, counted from 0. {1, 1} and {1, 2}
  // are thus the second and third segments, while the text {4, 0} comes after the mark {6, 0},
  // because the order is that of drawing and not of kind.
  const std::vector<TJwwEntNo> order = {{1, 0},  {2, 0},  {3, 0},  {1, 1},  {1, 2}, {5, 0},
                                        {6, 0},  {4, 0},  {7, 0},  {8, 0},  {9, 0}, {10, 0},
                                        {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}};
  // Asserted before the loop, which would otherwise index EntNo by the length of the expected list
  // and not by what was read.
  ASSERT_EQ(g.EntN, static_cast<Integer>(order.size()));
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(g.EntNo[k], order[k]) << k;
  ASSERT_EQ(Counts(g), (std::vector<Integer>{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

  // The attributes shared by the entities that carry no tag and no colour of their own. The first
  // value is the indicated point, the fourth the colour and the last the flags; the records below
  // differ from it in just these.
  const TJwwEntAttr plain{0, 1, 2, 3, 4, 5, 0};
  EXPECT_EQ(g.EntLine[0], (TJwwEntLine{{4, 1, 2, 3, 4, 5, 2}, 0, 0, 0, 10, 0}));  // "hhp4", "z2"
  // This segment and the next both carry polyline number 1: the tag on the second one sets its
  // flags to 1 without breaking the polyline.
  EXPECT_EQ(g.EntLine[1], (TJwwEntLine{plain, 1, 1, 1, 2, 2}));
  EXPECT_EQ(g.EntLine[2], (TJwwEntLine{{0, 1, 2, 3, 4, 5, 1}, 1, 2, 2, 3, 1}));  // "z1" inside
  EXPECT_EQ(g.EntCirc[0], (TJwwEntCircle{plain, 5, 5, 2}));
  EXPECT_EQ(g.EntArc[0], (TJwwEntArc{plain, 1, 2, 3, 0, 90, 1, 0}));
  const TJwwEntAttr pointColour{0, 1, 2, 6, 4, 5, 0};
  EXPECT_EQ(g.EntPnt[0], (TJwwEntPnt{pointColour, 7, 8}));
  EXPECT_EQ(g.EntMark[0], (TJwwEntMark{pointColour, 1, 2, 1.5, 45, 3}));
  // Text type 3 keeps its default sizes and colour 2.
  EXPECT_EQ(g.EntText[0], (TJwwEntText{{0, 1, 2, 2, 4, 5, 0}, 0, 2, 3, 3, 3, 0, 0, 0, 1, 0,
                                       u"Font A", U16("壁 の 文字")}));
  const TJwwEntAttr dimension{0, 1, 2, 8, 4, 5, 0};
  // A dimension holds a whole line record and a whole text record. Its line has the same
  // attributes as the dimension, colour 8, while the text has colour 2 from its text type.
  EXPECT_EQ(g.EntDim[0],
            (TJwwEntDim{dimension,
                        {dimension, 0, 0, -5, 10, -5},
                        {{0, 1, 2, 2, 4, 5, 0}, 2, 2, 3, 3, 3, 0, 5, -4, 1, 0, u"Font A", u"10"}}));
  EXPECT_EQ(g.EntBlk[0], (TJwwEntBlk{dimension, 3, 4, u"Block 1"}));

  const TJwwEntAttr solid{0, 1, 2, 10, 4, 5, 0};
  // 255 * 65536. The solids keep this value beside the attribute colour 10, so both have to come
  // through the reading.
  constexpr Integer red = 16711680;
  EXPECT_EQ(g.EntSld2[0], (TJwwEntSld2{solid, red, 0, 0, 4, 0}));
  EXPECT_EQ(g.EntSld3[0], (TJwwEntSld3{solid, red, 0, 0, 4, 0, 4, 4}));
  EXPECT_EQ(g.EntSld4[0], (TJwwEntSld4{solid, red, 0, 0, 4, 0, 4, 4, 0, 4}));
  EXPECT_EQ(g.EntSldC[0], (TJwwEntSldC{solid, red, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(g.EntSldE[0], (TJwwEntSldC{solid, red, 1, 2, 3, 4, 5, 6, 7, 0}));  // "9.5": no integer
  // The last field of this record and the next is a double, so 0.5 and 0.25 survive; the record
  // above ends in an integer and gets 0.
  EXPECT_EQ(g.EntSldO[0], (TJwwEntSldD{solid, red, 1, 2, 3, 4, 5, 6, 7, 0.5}));
  EXPECT_EQ(g.EntSldG[0], (TJwwEntSldD{solid, red, 1, 2, 3, 4, 5, 6, 7, 0.25}));
}

// ---- Token counts

TEST(ReadEntities, TokenCountDecidesTheKind) {
  struct Case {
    const char* line;
    Integer kind;  // 0: nothing added
  };
  // The key counts as a token. "pt 1 2" has three and is a point, "pt 1 2 3 4 5" has six and is a
  // mark, but "pt 1 2 3" has four, fits neither and falls through to the segment form, as "foo 1 2
  // 3" does. "ci 1 2 3" also has four and is still a circle, so a key form that fits wins over the
  // segment.
  const std::vector<Case> cases = {
      {"ci 1 2 3", kCircle},
      {"ci 1 2 3 ", 0},  // the blank at the end makes five tokens
      {"ci 1 2 3 4", 0},
      {"ci 1 2 3 4 5 6", 0},
      {"ci 1 2 3 4 5 6 7", kArc},
      {"ci 1 2 3 4 5 6 7 8", kArc},
      {"pt 1 2", kPoint},
      {"pt 1 2 3", kLine},
      {"pt 1 2 3 4", 0},
      {"pt 1 2 3 4 5", kMark},
      {"sl 1 2 3", kLine},
      {"sl 1 2 3 4", kSolid2},
      {"sl 1 2 3 4 5", 0},
      {"sl 1 2 3 4 5 6", kSolid3},
      {"sl 1 2 3 4 5 6 7", 0},
      {"sl 1 2 3 4 5 6 7 8", kSolid4},
      {"ch 1 2 3", kLine},
      {"ch 1 2 3 4", 0},
      {"ch 1 2 3 4 x", kText},
      {"c2 1 2 3 4 x y", kText},
      {"c3 1 2 3 4 x", 0},
      {"BL 1 2", 0},
      {"BL 1 2 X", kBlock},
      {"sc 1 2 3 4 5 6 7", 0},
      {"sc 1 2 3 4 5 6 7 8", kSolidC},
      {"sg 1 2 3", kLine},
      {"1 2 3", 0},
      {"1 2 3 4 5", 0},
      {"foo 1 2 3", kLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new reader for each line, so that no colour, tag or open polyline passes from one case to
    // the next.
    TJGdata g;
    Feed(g, {c.line});
    ASSERT_EQ(g.EntN, c.kind ? 1 : 0);
    // Where nothing was added there is no first entry to look at.
    if (!c.kind) continue;
    EXPECT_EQ(g.EntNo[0].yn, c.kind);
    EXPECT_EQ(g.EntNo[0].no, 0);
    // The entry in the drawing order and the record in the kind's own array must both be there.
    EXPECT_EQ(Counts(g)[c.kind], 1);
  }
  // A key left over as a coordinate reads as 0.
  TJGdata g;
  Feed(g, {"pt 1 2 3"});
  // "pt" lands in x1 as 0, and 1, 2, 3 follow as y1, x2 and y2. The attributes are those a new
  // reader starts with, colour 1 among them.
  EXPECT_EQ(g.EntLine[0], (TJwwEntLine{{0, 0, 0, 1, 1, 0, 0}, 0, 0, 1, 2, 3}));
}

// ---- Solid corners

TEST(ReadEntities, SolidCornersMergeByTheFirstRuleThatHolds) {
  struct Case {
    const char* line;
    Integer kind;
    std::vector<double> xy;  // the corners stored, in order
  };
  // With four corners, a single repeated corner leaves a triangle, which is then not looked at
  // again: "0 0 1 0 1 0 0 0" drops P4 as equal to P1 and keeps the equal P2 and P3. Two corners
  // remain when three in a row are equal or when both pairs are, as in "1 1 1 1 2 2 2 2". The
  // 1e-12 is inclusive and taken per coordinate: an offset of 1e-12 in both still merges, though
  // the distance is about 1.4e-12.
  const std::vector<Case> cases = {
      {"sl 0 0 0 0 5 5", kSolid2, {0, 0, 5, 5}},
      {"sl 0 0 5 5 5 5", kSolid2, {0, 0, 5, 5}},
      {"sl 0 0 5 5 0 0", kSolid3, {0, 0, 5, 5, 0, 0}},  // P1 = P3 changes nothing
      {"sl 0 0 0 0 0 0 3 3", kSolid2, {0, 0, 3, 3}},
      {"sl 0 0 3 3 3 3 3 3", kSolid2, {0, 0, 3, 3}},
      {"sl 1 1 1 1 2 2 2 2", kSolid2, {1, 1, 2, 2}},
      {"sl 1 1 1 1 1 1 1 1", kSolid2, {1, 1, 1, 1}},
      {"sl 0 0 1 0 1 1 0 0", kSolid3, {0, 0, 1, 0, 1, 1}},
      {"sl 0 0 1 0 1 1 1 0", kSolid3, {0, 0, 1, 0, 1, 1}},
      {"sl 0 0 1 0 1 0 0 0", kSolid3, {0, 0, 1, 0, 1, 0}},  // P4 = P1 before P3 = P2
      {"sl 0 0 1 0 0 0 2 2", kSolid3, {0, 0, 1, 0, 2, 2}},
      {"sl 0 0 1 0 1 0 2 2", kSolid3, {0, 0, 1, 0, 2, 2}},
      {"sl 0 0 0 0 1 1 2 0", kSolid3, {0, 0, 1, 1, 2, 0}},
      {"sl 0 0 1 0 1 1 0 1", kSolid4, {0, 0, 1, 0, 1, 1, 0, 1}},
      // Corners equal within 1e-12 in both coordinates.
      {"sl 0 0 1e-13 0 5 5", kSolid2, {0, 0, 5, 5}},
      {"sl 0 0 0 -1e-13 5 5", kSolid2, {0, 0, 5, 5}},
      {"sl 0 0 1e-12 1e-12 5 5", kSolid2, {0, 0, 5, 5}},
      {"sl 0 0 1e-11 0 5 5", kSolid3, {0, 0, 1e-11, 0, 5, 5}},
      {"sl 0 0 0 1e-11 5 5", kSolid3, {0, 0, 0, 1e-11, 5, 5}},
      {"sl 0 0 1 0 1 1 1e-13 -1e-13", kSolid3, {0, 0, 1, 0, 1, 1}},
      {"sl 0 0 1 0 1 1 1e-11 0", kSolid4, {0, 0, 1, 0, 1, 1, 1e-11, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TJGdata g;
    // The colour line comes first, since the solid takes the colour in force when it is read; 255
    // must then survive whichever merge changes the kind.
    Feed(g, {"lc10 255", c.line});
    ASSERT_EQ(g.EntN, 1);
    ASSERT_EQ(g.EntNo[0].yn, c.kind);
    std::vector<double> got;
    // No case expects -1, so a branch that failed to set the colour would show up.
    Integer color = -1;
    if (c.kind == kSolid2) {
      const TJwwEntSld2& s = g.EntSld2[0];
      got = {s.x1, s.y1, s.x2, s.y2};
      color = s.Color;
    } else if (c.kind == kSolid3) {
      const TJwwEntSld3& s = g.EntSld3[0];
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
      color = s.Color;
    } else {
      const TJwwEntSld4& s = g.EntSld4[0];
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
      color = s.Color;
    }
    // Compared exactly, although the merging has a tolerance: of two nearly equal corners the
    // earlier is stored unchanged, so "0 0 1e-13 0 5 5" gives 0, 0 and not a mean.
    EXPECT_EQ(got, c.xy);
    EXPECT_EQ(color, 255);
  }
}

// ---- Polylines

TEST(ReadEntities, PolylinesAreNumberedAndEndWhereTheStateIsLeft) {
  struct Case {
    const char* between;  // the line after the first segment of a polyline
    Integer next;         // CrvNo of the following segment
  };
  // 0 means the line ended the polyline, 1 that it went on, 2 that a new one began. Changes of
  // layer, colour, line type or width end it, and so does an entity; tags, names and unknown lines
  // do not. "ci 1 2 3 4 5" has a token count that makes no entity, so the polyline goes on.
  const std::vector<Case> cases = {
      {"#", 0},    {"pl", 2},       {"lg1", 0},          {"ly1", 0},    {"lc4", 0},
      {"lt2", 0},  {"lw1", 0},      {"cn$F", 0},         {"cn2", 0},    {"cc1", 0},
      {"pn3", 0},  {"ci 0 0 1", 0}, {"ch 0 0 1 0 x", 0}, {"pt 1 1", 0}, {"sl 0 0 1 1", 0},
      {"z1", 1},   {"hhp3", 1},     {"hp1 2 3", 1},      {"hk 2", 1},   {"lgnA", 1},
      {"lynB", 1}, {"bz", 1},       {"junk", 1},         {"", 1},       {"ci 1 2 3 4 5", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    TJGdata g;
    Feed(g, {"pl", "0 0 1 0", c.between, "1 0 1 1"});
    // Guards the two reads below, the last of which takes the segment after the line in between.
    ASSERT_GE(g.EntLineN, 2);
    EXPECT_EQ(g.EntLine[0].CrvNo, 1);
    EXPECT_EQ(g.EntLine[g.EntLineN - 1].CrvNo, c.next);
  }
  // "msg" ends the polyline too: the next four numbers are a dimension line.
  TJGdata g;
  // The first two segments get number 1, "lc4" ends that polyline and the third gets 0. The second
  // "pl" counts on to 2 rather than starting again at 1. The numbers after "msg" are held for a
  // dimension, hence four segments and not five.
  Feed(g, {"pl", "0 0 1 0", "1 0 1 1", "lc4", "1 1 0 1", "pl", "0 1 0 0", "msg", "5 5 6 6"});
  ASSERT_EQ(g.EntLineN, 4);
  EXPECT_EQ(g.EntLine[0].CrvNo, 1);
  EXPECT_EQ(g.EntLine[1].CrvNo, 1);
  EXPECT_EQ(g.EntLine[2].CrvNo, 0);
  EXPECT_EQ(g.EntLine[3].CrvNo, 2);
  EXPECT_FALSE(P::w_CrvFl(g));
}

// ---- Dimensions

TEST(ReadEntities, DimensionsTakeTheLastLineSinceMsg) {
  {
    SCOPED_TRACE("one line");
    TJGdata g;
    // The line after "msg" is held back and goes into the dimension that "cs" completes, so one
    // entity results and neither a segment nor a text is counted.
    Feed(g, {"msg", "0 0 10 0", "cs 5 1 1 0 \"10"});
    ASSERT_EQ(g.EntN, 1);
    EXPECT_EQ(g.EntNo[0].yn, kDim);
    EXPECT_EQ(g.EntLineN, 0);
    EXPECT_EQ(g.EntTextN, 0);
    EXPECT_EQ(g.EntDim[0].lin.x2, 10.0);
    EXPECT_EQ(g.EntDim[0].txt.st, u"10");
    EXPECT_FALSE(P::w_DimFl(g));
    Feed(g, {"1 1 2 2"});  // the state has ended
    EXPECT_EQ(g.EntLineN, 1);
  }
  {
    SCOPED_TRACE("several lines: the last counts");
    TJGdata g;
    // "z1" and "hhp2" stand before the second line and are used up by it: it has point 2 and flags
    // 1, and x2 is 20, not 10.
    Feed(g, {"msg", "0 0 10 0", "z1", "hhp2", "0 0 20 0", "cs 5 1 1 0 x"});
    ASSERT_EQ(g.EntN, 1);
    EXPECT_EQ(g.EntDim[0].lin, (TJwwEntLine{{2, 0, 0, 1, 1, 0, 1}, 0, 0, 0, 20, 0}));
    EXPECT_EQ(g.EntDim[0].att, (TJwwEntAttr{0, 0, 0, 1, 1, 0, 0}));  // the line used the tags
  }
  {
    SCOPED_TRACE("no line: the default dimension line");
    TJGdata g;
    // The default line keeps colour 1 even though "lc5" is in force; only the dimension's own
    // attributes take the 5.
    Feed(g, {"lc5", "msg", "cs 5 1 1 0 x"});
    ASSERT_EQ(g.EntDimN, 1);
    EXPECT_EQ(g.EntDim[0].lin, (TJwwEntLine{{0, 0, 0, 1, 1, 0, 0}, 0, 0, 0, 1, 0}));
    EXPECT_EQ(g.EntDim[0].att.Col, 5);
  }
  {
    SCOPED_TRACE("a later dimension without its own line keeps the last one");
    TJGdata g;
    // The second "msg" does not clear the line read after the first, so dimension b gets 1 2 3 4
    // again.
    Feed(g, {"msg", "1 2 3 4", "cs 0 0 1 0 a", "msg", "cs 0 0 1 0 b"});
    ASSERT_EQ(g.EntDimN, 2);
    EXPECT_EQ(g.EntDim[1].lin.x1, 1.0);
    EXPECT_EQ(g.EntDim[1].lin.y2, 4.0);
  }
  {
    SCOPED_TRACE("cs without msg is a text of kind 2");
    TJGdata g;
    Feed(g, {"cs 5 1 1 0 x"});
    ASSERT_EQ(g.EntTextN, 1);
    EXPECT_EQ(g.EntNo[0].yn, kText);
    EXPECT_EQ(g.EntText[0].no, 2);
    EXPECT_EQ(g.EntDimN, 0);
  }
  {
    SCOPED_TRACE("another text key ends the dimension without one");
    TJGdata g;
    Feed(g, {"msg", "0 0 10 0", "ch 5 1 1 0 x", "1 1 2 2", "cs 0 0 1 0 y"});
    EXPECT_EQ(g.EntDimN, 0);
    EXPECT_EQ(g.EntTextN, 2);
    ASSERT_EQ(g.EntLineN, 1);
    EXPECT_EQ(g.EntLine[0].x1, 1.0);
  }
  {
    SCOPED_TRACE("another entity ends it too");
    TJGdata g;
    Feed(g, {"msg", "0 0 10 0", "ci 0 0 1", "1 1 2 2"});
    EXPECT_EQ(g.EntDimN, 0);
    EXPECT_EQ(g.EntLineN, 1);
  }
}

// ---- Texts

TEST(ReadEntities, TextTypeOrFreeSize) {
  struct Case {
    const char* type;
    double w, h, d;
    Integer col;
  };
  // Type 3 from the drawing's table; 0 and 11 take the free size.
  for (const Case& c : std::vector<Case>{{"cn3", 3.5, 4.5, 0.25, 7},
                                         {"cn0 6 7 0.5 9", 6, 7, 0.5, 9},
                                         {"cn11", 2, 2, 0, 1},
                                         {"cn-1", 2, 2, 0, 1}}) {
    SCOPED_TRACE(c.type);
    TJGdata g;
    // Each table line holds ten values, one for each text type, and only the third differs from
    // its neighbours; a lookup one place off would give 1 and not 3.5. "lc4" is there to show that
    // a text's colour comes from its type or free size, not from the line colour.
    Feed(g, {"hcw 1 1 3.5 1 1 1 1 1 1 1", "hch 1 1 4.5 1 1 1 1 1 1 1", "hcd 0 0 0.25 0 0 0 0 0 0 0",
             "hcc 1 1 7 1 1 1 1 1 1 1", "lc4", c.type, "ch 1 2 3 4 \"two words \"quoted\""});
    ASSERT_EQ(g.EntTextN, 1);
    const TJwwEntText& t = g.EntText[0];
    EXPECT_EQ(t.mw, c.w);
    EXPECT_EQ(t.mh, c.h);
    EXPECT_EQ(t.md, c.d);
    EXPECT_EQ(t.att.Col, c.col);
    // The opening quote is dropped and the rest of the line is kept, with its blanks and inner
    // quotes.
    EXPECT_EQ(t.st, u"two words \"quoted\"");
    EXPECT_EQ(t.fo, U16("<ＭＳ ゴシック>"));
    EXPECT_EQ(t.x1, 1.0);
    EXPECT_EQ(t.y2, 4.0);
  }
  struct KeyCase {
    const char* key;
    Integer no;
  };
  for (const KeyCase& k : std::vector<KeyCase>{{"ch", 0},
                                               {"cv", 1},
                                               {"cs", 2},
                                               {"cr", 3},
                                               {"co", 4},
                                               {"cp", 5},
                                               {"ct", 6},
                                               {"ck", 7},
                                               {"cz", 8},
                                               {"c2", 9}}) {
    TJGdata g;
    Feed(g, {std::string(k.key) + " 0 0 1 0 first second"});
    ASSERT_EQ(g.EntTextN, 1) << k.key;
    EXPECT_EQ(g.EntText[0].no, k.no) << k.key;
    EXPECT_EQ(g.EntText[0].st, u"first") << k.key;  // unquoted: the first word only
  }
}

// ---- Tags for one entity

TEST(ReadEntities, IndicatedPointAndFlagsTagOneEntityOnly) {
  TJGdata g;
  // "z1" and "z4" add up as bits, 1 + 8 = 9, and the circle uses them together with point 5. The
  // next segment therefore has neither, the second has only the new "z1", and the third is
  // untagged again.
  Feed(g, {"hhp5", "z1", "z4", "ci 0 0 1", "0 0 1 1", "z1", "0 0 2 2", "0 0 3 3"});
  ASSERT_EQ(g.EntN, 4);
  EXPECT_EQ(g.EntCirc[0].att.IPNo, 5);
  EXPECT_EQ(g.EntCirc[0].att.Attr, 9);
  EXPECT_EQ(g.EntLine[0].att.IPNo, 0);
  EXPECT_EQ(g.EntLine[0].att.Attr, 0);
  EXPECT_EQ(g.EntLine[1].att.Attr, 1);
  EXPECT_EQ(g.EntLine[2].att.Attr, 0);
  // The reader's pending tags are back at 0 as well, not just the stored records right.
  EXPECT_EQ(P::w_Attr(g), 0);
  EXPECT_EQ(P::w_IPNo(g), 0);
}

// ---- Growth

TEST(ReadEntities, ArraysGrowInBlocksOfAThousand) {
  TJGdata g;
  Feed(g, {"0 0 1 1"});
  EXPECT_EQ(g.EntLine.size(), 1000u);
  EXPECT_EQ(g.EntNo.size(), 1000u);
  EXPECT_TRUE(g.EntCirc.empty());
  // With the segment above this makes 999 entities, all segments, so that the circle fills the
  // last slot of EntNo while EntLine still has one free.
  for (int k = 1; k < 999; ++k) P::ReadTempLine(g, u"0 0 1 1");
  Feed(g, {"ci 0 0 1"});  // the 1000th entity
  EXPECT_EQ(g.EntN, 1000);
  EXPECT_EQ(g.EntNo.size(), 1000u);
  EXPECT_EQ(g.EntLine.size(), 1000u);
  // Each array grows by its own count: EntNo needs slot 1001 and gains a block, EntLine is exactly
  // full at 1000 and stays.
  Feed(g, {"5 6 7 8"});  // the 1001st entity and the 1000th segment
  EXPECT_EQ(g.EntNo.size(), 2000u);
  EXPECT_EQ(g.EntLine.size(), 1000u);
  Feed(g, {"9 9 9 9"});  // the 1001st segment
  EXPECT_EQ(g.EntLineN, 1001);
  EXPECT_EQ(g.EntLine.size(), 2000u);
  // The last record of the old block must still be there after the growth.
  EXPECT_EQ(g.EntLine[999].x1, 5.0);
  EXPECT_EQ(g.EntLine[1000].x1, 9.0);
  EXPECT_EQ(g.EntLine[1001].x1, 0.0);  // new slots are zero
  EXPECT_EQ(g.EntNo[999].yn, kCircle);
  EXPECT_EQ(g.EntNo[1001].yn, kLine);
  // The 1002nd entity is the 1001st segment, since the circle took one place in the order; its
  // index among the segments is therefore 1000.
  EXPECT_EQ(g.EntNo[1001].no, 1000);
  EXPECT_EQ(g.EntCirc.size(), 1000u);
}

}  // namespace

}  // namespace jww
