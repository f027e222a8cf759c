// The in-memory builders: attribute setters, the adders' refusals and corrections,
// the four-point solid's reductions, the colour table, the state the builders share
// with the commands, and built entities written back like loaded ones.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "LibrarySupport.h"
#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"
#include "src/exchange/LineForms.h"
#include "src/platform/Platform.h"

namespace jww {

namespace {

using P = TJGdataProbe;
// ---- Adders: what is refused and what is added ---------------------------------------

TEST(Builders, AddersRefuseDegenerateInputAndAddTheRest) {
  // One adder call and the entity kind it should leave behind, with 0 for a refusal. Every case
  // runs on an object of its own, so the counts checked below can be absolute.
  struct Case {
    const char* what;
    std::function<void(TJGdata&)> add;
    Integer kind;  // 0: nothing is added
  };
  // The cases straddle a tolerance of 1e-10 and put the boundary itself on the accepting side: a
  // line of 1e-11 is refused and one of exactly 1e-10 is added, and radius 9e-11 is refused where
  // 1e-10 passes. Lengths and flattening are judged by magnitude, so the line ending at y = -2e-10
  // and the ring flattened by -1 are accepted, while a radius of -5 is not.
  const std::vector<Case> cases = {
      {"line shorter than the tolerance", [](TJGdata& g) { g.A_Line(0, 0, 1e-11, 0); }, 0},
      {"line of exactly the tolerance", [](TJGdata& g) { g.A_Line(0, 0, 1e-10, 0); }, kLine},
      {"line long in y only", [](TJGdata& g) { g.A_Line(0, 0, 0, -2e-10); }, kLine},
      {"circle of radius 9e-11", [](TJGdata& g) { g.A_Circle(0, 0, 9e-11); }, 0},
      {"circle of radius 0", [](TJGdata& g) { g.A_Circle(0, 0, 0); }, 0},
      {"circle of negative radius", [](TJGdata& g) { g.A_Circle(0, 0, -5); }, 0},
      {"circle of radius 1e-10", [](TJGdata& g) { g.A_Circle(0, 0, 1e-10); }, kCircle},
      {"arc of radius 1e-10", [](TJGdata& g) { g.A_Arc(0, 0, 1e-10, 0, 90, 1, 0); }, kArc},
      {"arc of radius 9e-11", [](TJGdata& g) { g.A_Arc(0, 0, 9e-11, 0, 90, 1, 0); }, 0},
      {"text of blanks only", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, U16(" \u3000 \t")); }, 0},
      {"empty text", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u""); }, 0},
      {"text without direction", [](TJGdata& g) { g.A_Text(0, 5, 5, 0, 9e-11, u"A"); }, 0},
      {"text with direction 1e-10", [](TJGdata& g) { g.A_Text(0, 5, 5, 0, 1e-10, u"A"); }, kText},
      {"point", [](TJGdata& g) { g.A_Ten(0, 0); }, kPoint},
      {"mark", [](TJGdata& g) { g.A_Mark(0, 0, 0, 0, 99); }, kMark},
      {"dimension of zero length",
       [](TJGdata& g) { g.A_Dim(1, 1, 1, 1 + 5e-11, 0, 0, 1, 0, u"x"); }, 0},
      {"dimension text without direction",
       [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 0, 0, u"x"); }, 0},
      {"dimension", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"x"); }, kDim},
      {"two-point solid of one point", [](TJGdata& g) { g.A_Solid2(0, 0, 0, 5e-11); }, 0},
      {"two-point solid", [](TJGdata& g) { g.A_Solid2(0, 0, 0, 2e-10); }, kSolid2},
      {"three-point solid closing on itself", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 0, 5e-11); },
       0},
      {"three-point solid with P2 on P3", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 1, 0); }, 0},
      {"three collinear points", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 2, 0); }, kSolid3},
      {"circular solid code 1", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 360, 1); }, 0},
      {"circular solid code -1", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 360, -1); },
       kSolidC},
      {"circular solid code 5", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1, 0, 0, 360, 5); }, kSolidC},
      {"circular solid flat", [](TJGdata& g) { g.A_SolidC(0, 0, 5, 1e-11, 0, 0, 360, 0); }, 0},
      {"circular solid of radius 1e-10",
       [](TJGdata& g) { g.A_SolidC(0, 0, 1e-10, 1, 0, 0, 360, 100); }, kSolidC},
      {"second circular solid code 5", [](TJGdata& g) { g.A_SolidD(0, 0, 5, 1, 0, 0, 360, 5); }, 0},
      {"second circular solid code -1", [](TJGdata& g) { g.A_SolidD(0, 0, 5, 1, 0, 0, 360, -1); },
       0},
      {"second circular solid code 100", [](TJGdata& g) { g.A_SolidD(0, 0, 5, 1, 0, 0, 360, 100); },
       kSolidE},
      {"ring with inner radius equal to outer",
       [](TJGdata& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 360, 10); }, 0},
      {"ring with inner radius within the tolerance of outer",
       [](TJGdata& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 360, 10 - 5e-11); }, 0},
      {"ring with inner radius 9e-11",
       [](TJGdata& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 360, 9e-11); }, 0},
      {"flat ring", [](TJGdata& g) { g.A_SolidO(0, 0, 10, 0, 0, 0, 360, 9); }, 0},
      {"ring", [](TJGdata& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 360, 9); }, kSolidO},
      {"second ring with inner radius equal to outer",
       [](TJGdata& g) { g.A_SolidG(0, 0, 10, 1, 0, 0, 360, 10); }, 0},
      {"second ring", [](TJGdata& g) { g.A_SolidG(0, 0, 10, -1, 0, 0, 360, 9); }, kSolidG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    c.add(g);
    // A refusal has to come before any storage is reserved: EntNo must still be empty, not merely
    // counted as 0, since the first accepted entity would grow it to a whole block of slots.
    if (c.kind == 0) {
      EXPECT_EQ(g.EntN, 0);
      EXPECT_TRUE(g.EntNo.empty());
      continue;
    }
    // Stops here on a wrong count, because the next lines index EntNo[0].
    ASSERT_EQ(g.EntN, 1);
    // An entry of the drawing order pairs the kind of an entity with its index in that kind's own
    // array, so the first entity of any kind has index 0.
    EXPECT_EQ(g.EntNo[0].yn, c.kind);
    EXPECT_EQ(g.EntNo[0].no, 0);
  }
}

TEST(Builders, AddersCorrectTheirArguments) {
  TJGdata g;
  // The two arcs differ in the sixth argument only, which lands in he. A 0 is replaced by 1, while
  // 1e-10 already counts as a flattening and is stored as given.
  g.A_Arc(1, 2, 3, 10, 20, 0, 0.5);
  g.A_Arc(1, 2, 3, 10, 20, 1e-10, 0.5);
  EXPECT_EQ(g.EntArc[0].he, 1.0);  // no flattening means a circular arc
  EXPECT_EQ(g.EntArc[1].he, 1e-10);
  EXPECT_EQ(g.EntArc[0].sa, 10);
  EXPECT_EQ(g.EntArc[0].ea, 20);
  EXPECT_EQ(g.EntArc[0].ka, 0.5);

  struct MarkCase {
    Double bai;
    Integer cod;
    Double storedBai;
    Integer storedCod;
  };
  // A mark is corrected where other adders refuse. A bai of 0 or 1e-11 becomes 1 but -2 keeps its
  // sign, and the codes 12 and -8 become -3 while 11 and -7 are kept as they are.
  for (const MarkCase m : {MarkCase{0, 12, 1, -3}, MarkCase{-2, -8, -2, -3},
                           MarkCase{1e-11, -7, 1, -7}, MarkCase{0.5, 11, 0.5, 11}}) {
    TJGdata h;
    h.A_Mark(3, 4, m.bai, 45, m.cod);
    EXPECT_EQ(h.EntMark[0].bai, m.storedBai);
    EXPECT_EQ(h.EntMark[0].cod, m.storedCod);
    EXPECT_EQ(h.EntMark[0].ang, 45);
  }

  struct TextCase {
    Integer no;
    Integer stored;
  };
  // A text number outside the accepted range is no reason to refuse the text: 10 and -1 are stored
  // as 0, while 9 and 2 pass unchanged.
  for (const TextCase t : {TextCase{10, 0}, TextCase{-1, 0}, TextCase{9, 9}, TextCase{2, 2}}) {
    TJGdata h;
    h.A_Text(t.no, 0, 0, 1, 0, u" A ");
    ASSERT_EQ(h.EntTextN, 1);
    EXPECT_EQ(h.EntText[0].no, t.stored);
    // Blanks matter only to the question whether there is a text at all; once it is accepted,
    // nothing is trimmed.
    EXPECT_EQ(h.EntText[0].st, u" A ");  // blanks are kept
  }
}

TEST(Builders, FourPointSolidReductions) {
  // The input is four corners as x, y pairs. The expected output has eight numbers for a
  // four-point solid, six for a three-point one and none when nothing is added.
  struct Case {
    const char* what;
    std::vector<Double> in;   // P1 to P4
    Integer kind;             // 0: nothing
    std::vector<Double> out;  // the stored corners
  };
  // When two neighbouring corners coincide, the later of the two drops out and the other three are
  // stored in their order; for P4 on P1 it is P4 that goes. Coinciding opposite corners, P1 with
  // P3 or P2 with P4, give nothing. Two coinciding pairs give nothing either: dropping P2 leaves
  // (0,0), (1,1), (1,1), which no longer has three distinct corners.
  const std::vector<Case> cases = {
      {"four distinct corners", {0, 0, 1, 0, 1, 1, 0, 1}, kSolid4, {0, 0, 1, 0, 1, 1, 0, 1}},
      {"P2 on P1", {0, 0, 0, 0, 1, 0, 1, 1}, kSolid3, {0, 0, 1, 0, 1, 1}},
      {"P3 on P1", {0, 0, 1, 0, 0, 5e-11, 0, 1}, 0, {}},
      {"P4 on P1", {0, 0, 1, 0, 1, 1, 5e-11, 0}, kSolid3, {0, 0, 1, 0, 1, 1}},
      {"P3 on P2", {0, 0, 1, 0, 1, 0, 0, 1}, kSolid3, {0, 0, 1, 0, 0, 1}},
      {"P4 on P2", {0, 0, 1, 0, 1, 1, 1, 0}, 0, {}},
      {"P4 on P3", {0, 0, 1, 0, 1, 1, 1, 1}, kSolid3, {0, 0, 1, 0, 1, 1}},
      {"P1 on P2 and P3 on P4", {0, 0, 0, 0, 1, 1, 1, 1}, 0, {}},
      // Coincidence is not transitive: P2 lies on P1 and on P3, P3 not on P1. The test
      // of P2 against P1 comes first and keeps P1, P3, P4; the later one would refuse.
      {"P2 on P1 decides before P3 on P2",
       {0, 0, 6e-11, 0, 1.2e-10, 0, 0, 1},
       kSolid3,
       {0, 0, 1.2e-10, 0, 0, 1}},
      {"corners 1e-10 apart are distinct",
       {0, 0, 1e-10, 0, 1, 1, 0, 1},
       kSolid4,
       {0, 0, 1e-10, 0, 1, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    // A colour other than 0 shows that it reaches the record on both paths, the direct one and the
    // one reduced to three points.
    P::w_SlCol(g) = 255;
    const auto& p = c.in;
    g.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    if (c.kind == 0) {
      EXPECT_EQ(g.EntN, 0);
      continue;
    }
    ASSERT_EQ(g.EntN, 1);
    EXPECT_EQ(g.EntNo[0].yn, c.kind);
    // The kind decides which array holds the record, so the corners have to be read from EntSld4
    // or EntSld3 accordingly.
    if (c.kind == kSolid4) {
      const auto& s = g.EntSld4[0];
      EXPECT_EQ(std::vector<Double>({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4}), c.out);
      EXPECT_EQ(s.Color, 255);
    } else {
      const auto& s = g.EntSld3[0];
      // The comparison is exact, so a surviving corner must be the one given and not a mean of the
      // two that met: with P4 at (5e-11, 0) the stored P1 is still (0, 0).
      EXPECT_EQ(std::vector<Double>({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3}), c.out);
      EXPECT_EQ(s.Color, 255);
    }
  }
}

// ---- What a new record holds ---------------------------------------------------------

TEST(Builders, RecordsAreStampedWithTheCurrentAttributes) {
  // The seven attributes receive values that are nearly all different, so that a value stored in
  // the wrong field shows up. The point colour 8 and the solid colour 65280 differ from the colour
  // 4 for the same reason.
  TJGdata g;
  g.A_LGrp(2);
  g.A_Lay(3);
  g.A_Col(4, 0);
  g.A_Ltp(5, 0);
  g.A_Wid(6);  // WidF plays no part in the builders
  g.A_Attr(1);
  P::w_IPNo(g) = 7;
  g.A_PCol(8, 0);
  g.A_SCol(65280);
  g.A_Line(0, 0, 1, 0);
  g.A_Ten(1, 1);
  g.A_Solid2(0, 0, 1, 1);
  // The initialiser follows the order of the members: IPNo, LGrp, Lay, Col, Ltp, Wid, Attr. The
  // lambda below lists them in the same order, on both sides.
  const TJwwEntAttr want{7, 2, 3, 4, 5, 6, 1};
  const auto same = [](const TJwwEntAttr& a, const TJwwEntAttr& b) {
    return std::vector<Integer>({a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}) ==
           std::vector<Integer>({b.IPNo, b.LGrp, b.Lay, b.Col, b.Ltp, b.Wid, b.Attr});
  };
  EXPECT_TRUE(same(g.EntLine[0].att, want));
  EXPECT_EQ(g.EntLine[0].CrvNo, 0);
  TJwwEntAttr point = want;
  point.Col = 8;  // points take the point colour
  EXPECT_TRUE(same(g.EntPnt[0].att, point));
  EXPECT_TRUE(same(g.EntSld2[0].att, want));  // the solid colour leaves the colour code
  // The RGB value has a field of its own in the solid's record, beside the colour code 4 in its
  // attributes.
  EXPECT_EQ(g.EntSld2[0].Color, 65280);
  // Adding stamps but does not clear the per-entity state.
  EXPECT_EQ(P::w_Attr(g), 1);
  // A caller adding several entities must therefore reset these values itself, or each later
  // entity carries them too.
  EXPECT_EQ(P::w_IPNo(g), 7);
  // Drawing order follows the calls.
  ASSERT_EQ(g.EntN, 3);
  EXPECT_EQ(g.EntNo[1].yn, kPoint);
  EXPECT_EQ(g.EntNo[2].yn, kSolid2);
}

TEST(Builders, TextsTakeTheTextTypeOrTheFreeSize) {
  TJGdata g;
  // Width, height, spacing and colour of text type 3. The values differ from those passed to A_Mjs
  // below, so the source of each stored value can be told.
  g.Mojisyu[3] = {4, 5, 0.5, 7};
  g.A_Mbs(6);
  g.A_Font(u"Arial Narrow");
  g.A_Col(2, 0);
  // With a type other than 0, the size 1, 1, 1 and the colour 9 given here do not reach the text;
  // the Mojisyu entry supplies 4, 5, 0.5 and 7.
  g.A_Mjs(3, 1, 1, 1, 9, 0);
  g.A_Text(1, 10, 20, 1, 0, u"AB");
  // Type 0 is the free size: now the arguments themselves are stamped on the next text, and the
  // table plays no part.
  g.A_Mjs(0, 2.5, 3.5, 0.25, 9, 0);
  g.A_Text(1, 10, 20, 1, 0, u"CD");

  const TJwwEntText& typed = g.EntText[0];
  EXPECT_EQ(typed.cn, 3);
  EXPECT_EQ(std::vector<Double>({typed.mw, typed.mh, typed.md}), std::vector<Double>({4, 5, 0.5}));
  // Neither the 2 set by A_Col nor the 9 given to A_Mjs, but the colour of the text type.
  EXPECT_EQ(typed.att.Col, 7);
  EXPECT_EQ(typed.cc, 6);
  EXPECT_EQ(typed.fo, u"Arial Narrow");
  // The first pair is the position, the second the direction as passed, not an end point computed
  // from it.
  EXPECT_EQ(std::vector<Double>({typed.x1, typed.y1, typed.x2, typed.y2}),
            std::vector<Double>({10, 20, 1, 0}));
  EXPECT_EQ(typed.st, u"AB");

  const TJwwEntText& free = g.EntText[1];
  EXPECT_EQ(free.cn, 0);
  EXPECT_EQ(std::vector<Double>({free.mw, free.mh, free.md}),
            std::vector<Double>({2.5, 3.5, 0.25}));
  EXPECT_EQ(free.att.Col, 9);
}

TEST(Builders, DimensionStampsAllThreePartsAndMeasuresABlankText) {
  struct Case {
    Double lx2, ly2;
    const char16_t* text;
    const char* stored;
  };
  // A blank text is replaced by the length of the measured line. From the origin to (3, 4) that is
  // 5, and to (1, 1) it is the root of 2, rounded to ten decimals. A text with something besides
  // blanks is stored untouched, blanks included.
  for (const Case c :
       {Case{3, 4, u" \u3000", "5"}, Case{1, 1, u"", "1.4142135624"}, Case{3, 4, u" 7 ", " 7 "}}) {
    SCOPED_TRACE(c.stored);
    TJGdata g;
    g.A_LGrp(1);
    g.A_Col(3, 0);
    g.A_Attr(2);
    g.A_Mjs(0, 2, 3, 0, 6, 0);
    g.A_Dim(0, 0, c.lx2, c.ly2, 1, 1, 10, 0, c.text);
    ASSERT_EQ(g.EntDimN, 1);
    const TJwwEntDim& d = g.EntDim[0];
    EXPECT_EQ(d.txt.st, U16(c.stored));
    EXPECT_EQ(d.txt.no, 2);
    // A dimension has three attribute records, its own, its line's and its text's. Group and flags
    // must agree in all three, while the colour of the text goes its own way.
    for (const TJwwEntAttr* a : {&d.att, &d.lin.att, &d.txt.att}) {
      EXPECT_EQ(a->LGrp, 1);
      EXPECT_EQ(a->Attr, 2);
    }
    EXPECT_EQ(d.att.Col, 3);
    EXPECT_EQ(d.lin.att.Col, 3);
    EXPECT_EQ(d.txt.att.Col, 6);  // the free text colour
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(std::vector<Double>({d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2}),
              std::vector<Double>({0, 0, c.lx2, c.ly2}));
    EXPECT_EQ(std::vector<Double>({d.txt.x1, d.txt.y1, d.txt.x2, d.txt.y2}),
              std::vector<Double>({1, 1, 10, 0}));
  }
}

TEST(Builders, StoresGrowInBlocksOfAThousand) {
  TJGdata g;
  // Each line is one unit long, so none is refused, and the thousand fill the first block exactly
  // without starting a second.
  for (int i = 0; i < 1000; ++i) g.A_Line(i, 0, i, 1);
  EXPECT_EQ(g.EntLine.size(), 1000u);
  EXPECT_EQ(g.EntNo.size(), 1000u);
  // The 1001st line needs a second block in EntLine and in EntNo alike, and takes index 1000 in
  // both.
  g.A_Line(0, 0, 1, 1);
  EXPECT_EQ(g.EntLineN, 1001);
  EXPECT_EQ(g.EntLine.size(), 2000u);
  EXPECT_EQ(g.EntNo.size(), 2000u);
  EXPECT_EQ(g.EntNo[1000].yn, kLine);
  EXPECT_EQ(g.EntNo[1000].no, 1000);
  g.A_Line(0, 0, 0, 0);  // refused: nothing grows
  EXPECT_EQ(g.EntN, 1001);
}

TEST(Builders, SpansHoldTheRecordsInUseOnly) {
  TJGdata g;
  g.A_Line(0, 0, 1, 0);
  g.A_Circle(5, 5, 2);
  g.A_Line(0, 0, 0, 3);
  g.A_Line(1, 1, 1, 1);  // refused
  // Two lines are in use but the array already has a full block of slots, which is why code that
  // walks EntLine itself would also visit unused records.
  ASSERT_EQ(g.EntLine.size(), 1000u);  // slots
  std::vector<Double> ends;
  for (const TJwwEntLine& line : g.Lines()) ends.push_back(line.x2 + line.y2);
  // Each sum identifies a line: 1 + 0 for the first and 0 + 3 for the second. The refused line
  // leaves no gap or entry between or after them.
  EXPECT_EQ(ends, std::vector<Double>({1, 3}));
  ASSERT_EQ(g.Order().size(), 3u);
  EXPECT_EQ(g.Order()[1].yn, kCircle);
  EXPECT_EQ(g.Circles().size(), 1u);
  EXPECT_TRUE(g.Arcs().empty());
  EXPECT_TRUE(std::as_const(g).SolidsG().empty());
  g.Lines()[0].x1 = 7;  // a span of the array itself
  EXPECT_EQ(g.EntLine[0].x1, 7);

  // A count set by hand outside the array's bounds is taken at the nearest bound.
  g.EntLineN = -4;
  EXPECT_TRUE(g.Lines().empty());
  // The count is beyond the 1000 slots, so the span stops at the end of the array instead of
  // reading past it.
  g.EntLineN = 5000;
  EXPECT_EQ(g.Lines().size(), 1000u);
  g.S_Init();
  g.S_Line(0, 0, 1, 1);
  // The iterator is dereferenced next, which needs at least one command.
  ASSERT_EQ(g.Commands().size(), 1u);
  EXPECT_EQ(*g.Commands().begin(), u"0 0 1 1");
}

// A count set by hand below 0 is taken as 0 and one beyond its array grows the
// array to the block that holds it, for the builders, the reader and the
// command buffer alike: nothing is ever written outside an array (the
// sanitizers' build tells).
TEST(Builders, CountsSetByHandNeverReachOutsideTheArrays) {
  // A case spoils a count, adds something, and reads back counts and slot numbers for comparison.
  struct Case {
    const char* what;
    std::function<void(TJGdata&)> set, add;
    // The counts are cast to an unsigned type, so a negative one left standing would turn into a
    // huge number and fail the comparison.
    std::function<std::vector<std::size_t>(const TJGdata&)> got;  // count, slots, ...
    std::vector<std::size_t> expected;
  };
  // The last number is the index recorded in the drawing order. After EntCircN = -5 it must be 0,
  // the place where the circle really lies.
  const auto circles = [](const TJGdata& g) -> std::vector<std::size_t> {
    return {static_cast<std::size_t>(g.EntCircN), g.EntCirc.size(),
            static_cast<std::size_t>(g.EntN), static_cast<std::size_t>(g.EntNo[0].no)};
  };
  const auto lines = [](const TJGdata& g) -> std::vector<std::size_t> {
    return {static_cast<std::size_t>(g.EntLineN), g.EntLine.size(),
            static_cast<std::size_t>(g.EntN), g.EntNo.size()};
  };
  const auto order = [](const TJGdata& g) -> std::vector<std::size_t> {
    return {static_cast<std::size_t>(g.EntN), g.EntNo.size(),
            static_cast<std::size_t>(g.EntNo[0].yn)};
  };
  const auto commands = [](const TJGdata& g) -> std::vector<std::size_t> {
    return {static_cast<std::size_t>(g.t_MemN), g.t_Mem.size()};
  };
  // Repeats an addition three times, which tells a corrected count from one that merely rises:
  // starting at -2, plain counting would end at 1, whereas taking -2 as 0 ends at 3.
  const auto three = [](std::function<void(TJGdata&)> f) {
    return [f](TJGdata& g) {
      for (int k = 0; k < 3; ++k) f(g);
    };
  };
  // With 1500 over an empty array the new record goes to index 1500. The count becomes 1501 and
  // the array grows to 2000, the next multiple of a thousand. The drawing order keeps its own
  // count, so it still ends at 1 entity in 1000 slots.
  const std::vector<Case> cases = {
      {"EntCircN -5, then a circle", [](TJGdata& g) { g.EntCircN = -5; },
       [](TJGdata& g) { g.A_Circle(0, 0, 1); }, circles, {1, 1000, 1, 0}},
      {"EntN -2, then a line", [](TJGdata& g) { g.EntN = -2; },
       [](TJGdata& g) { g.A_Line(0, 0, 1, 1); }, order, {1, 1000, kLine}},
      {"EntN -2, then a line read", [](TJGdata& g) { g.EntN = -2; },
       [](TJGdata& g) { P::ReadTempLine(g, u"0 0 1 1"); }, order, {1, 1000, kLine}},
      {"EntLineN -2, then three lines", [](TJGdata& g) { g.EntLineN = -2; },
       three([](TJGdata& g) { g.A_Line(0, 0, 1, 1); }), lines, {3, 1000, 3, 1000}},
      {"EntLineN 1500 over an empty array", [](TJGdata& g) { g.EntLineN = 1500; },
       [](TJGdata& g) { g.A_Line(0, 0, 1, 1); }, lines, {1501, 2000, 1, 1000}},
      // The command buffer follows the same rule as the entity arrays.
      {"t_MemN 1500 over an empty buffer", [](TJGdata& g) { g.t_MemN = 1500; },
       [](TJGdata& g) { g.SendMem(u"x"); }, commands, {1501, 2000}},
      {"t_MemN -3", [](TJGdata& g) { g.t_MemN = -3; }, three([](TJGdata& g) { g.SendMem(u"x"); }),
       commands, {3, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    c.set(g);
    c.add(g);
    EXPECT_EQ(c.got(g), c.expected);
  }

  // A count at the largest Integer cannot rise: no room, as if memory had run
  // out, and nothing changes.
  TJGdata g;
  g.EntN = std::numeric_limits<Integer>::max();
  EXPECT_THROW(g.A_Line(0, 0, 1, 1), std::bad_alloc);
  // The line itself would have had room. Its count must stay 0 nevertheless, since a line counted
  // without an entry in the drawing order would leave the two out of step.
  EXPECT_EQ(g.EntLineN, 0);
  EXPECT_EQ(g.EntN, std::numeric_limits<Integer>::max());
  g.t_MemN = std::numeric_limits<Integer>::max();
  EXPECT_THROW(g.SendMem(u"x"), std::bad_alloc);
  EXPECT_EQ(g.t_Mem.size(), 0u);
}

// ---- Attribute setters -------------------------------------------------------------------

TEST(Builders, SettersReplaceOutOfRangeValues) {
  struct Case {
    const char* what;
    std::function<void(TJGdata&)> set;
    std::function<Integer(TJGdata&)> field;
    Integer expected;
  };
  const auto wid = [](TJGdata& g) { return P::w_Wid(g); };
  const auto mbs = [](TJGdata& g) { return P::w_Mbs(g); };
  const auto attr = [](TJGdata& g) { return P::w_Attr(g); };
  const auto scol = [](TJGdata& g) { return P::w_SlCol(g); };
  // Flags 63 shows both rules at once: 32 is dropped, and 16 rules out 8, leaving 1 + 2 + 4 + 16 =
  // 23. A packed colour outside 0 to 16777215 falls to 0 as a whole, but in A_SColRGB just the
  // component out of range does, so -1, 255, 0 gives 255 * 256 = 65280. The components are packed
  // red lowest: 1 + 2 * 256 + 3 * 65536 = 197121.
  const std::vector<Case> cases = {
      {"width -1 takes the host's", [](TJGdata& g) { g.A_Wid(-1); }, wid, 7},
      {"width 30000", [](TJGdata& g) { g.A_Wid(30000); }, wid, 30000},
      {"width 30001", [](TJGdata& g) { g.A_Wid(30001); }, wid, 0},
      {"width -2", [](TJGdata& g) { g.A_Wid(-2); }, wid, 0},
      {"width -1 with an out-of-range host width",
       [](TJGdata& g) {
         // Replaces the 7 set by the loop: a width taken from the host goes through the same range
         // check as one given directly.
         g.CurWid = 40000;
         g.A_Wid(-1);
       },
       wid, 0},
      {"Mbs 9", [](TJGdata& g) { g.A_Mbs(9); }, mbs, 0},
      {"Mbs -1", [](TJGdata& g) { g.A_Mbs(-1); }, mbs, 0},
      {"Mbs 8", [](TJGdata& g) { g.A_Mbs(8); }, mbs, 8},
      {"flags 24: 16 excludes 8", [](TJGdata& g) { g.A_Attr(24); }, attr, 16},
      {"flags 8", [](TJGdata& g) { g.A_Attr(8); }, attr, 8},
      {"flags 32", [](TJGdata& g) { g.A_Attr(32); }, attr, 0},
      {"flags 63", [](TJGdata& g) { g.A_Attr(63); }, attr, 23},
      {"flags 15", [](TJGdata& g) { g.A_Attr(15); }, attr, 15},
      {"solid colour 16777216", [](TJGdata& g) { g.A_SCol(16777216); }, scol, 0},
      {"solid colour -1", [](TJGdata& g) { g.A_SCol(-1); }, scol, 0},
      {"solid colour 16777215", [](TJGdata& g) { g.A_SCol(16777215); }, scol, 16777215},
      {"RGB 300, 0, 0", [](TJGdata& g) { g.A_SColRGB(300, 0, 0); }, scol, 0},
      {"RGB 1, 2, 3", [](TJGdata& g) { g.A_SColRGB(1, 2, 3); }, scol, 197121},
      {"RGB -1, 255, 0", [](TJGdata& g) { g.A_SColRGB(-1, 255, 0); }, scol, 65280},
      {"RGB 255, 255, 256", [](TJGdata& g) { g.A_SColRGB(255, 255, 256); }, scol, 65535},
      {"any layer group", [](TJGdata& g) { g.A_LGrp(-5); }, [](TJGdata& g) { return P::w_LGrp(g); },
       -5},
      {"any layer", [](TJGdata& g) { g.A_Lay(99); }, [](TJGdata& g) { return P::w_Lay(g); }, 99},
      {"caller's line type 10", [](TJGdata& g) { g.A_Ltp(10, 1); },
       [](TJGdata& g) { return P::w_Ltp(g); }, 11},
      {"host line type 10", [](TJGdata& g) { g.A_Ltp(10, 2); },
       [](TJGdata& g) { return P::w_Ltp(g); }, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata g;
    // A host width other than 0 keeps "taken from the host" apart from "replaced by 0".
    g.CurWid = 7;
    c.set(g);
    EXPECT_EQ(c.field(g), c.expected);
  }
  TJGdata g;
  g.A_SColRGB(1, 2, 3);
  // The public aSCol has to show the corrected value, not the argument.
  EXPECT_EQ(g.aSCol, 197121);
  g.A_SCol(20000000);
  EXPECT_EQ(g.aSCol, 0);
}

TEST(Builders, ColourSettersKeepTheDisplayColour) {
  TJGdata g;
  g.CurCol = 3;
  g.A_Col(5, 0);
  EXPECT_EQ(P::w_Col(g), 5);
  // The display value is the table colour of the code just set, here red 192 and blue 192 for code
  // 5.
  EXPECT_EQ(g.aCol, 192 + 65536 * 192);
  g.A_Col(0, 1);  // the caller's 0 is the host's current colour
  EXPECT_EQ(P::w_Col(g), 3);
  EXPECT_EQ(g.aCol, 256 * 192);
  // In the caller's numbering 11 stands for code 102, whose display value is plain red, 255.
  g.A_Col(11, 1);
  EXPECT_EQ(P::w_Col(g), 102);
  EXPECT_EQ(g.aCol, 255);
  g.A_PCol(9, 0);
  EXPECT_EQ(P::w_PtCol(g), 9);
  EXPECT_EQ(P::w_Col(g), 102);
  // aCol follows whichever colour setter ran last. Setting the point colour changes it to the
  // value of code 9 although the drawing colour remains 102.
  EXPECT_EQ(g.aCol, 255 + 256 * 128 + 65536 * 255);
  g.A_Col(10, 0);  // an RGB colour has no display value of its own
  EXPECT_EQ(g.aCol, 0);
}

TEST(Builders, FontFallsBackToTheHostsFont) {
  TJGdata g;
  g.CurFont = u"Host Font";
  g.A_Font(u"");
  EXPECT_EQ(P::w_Font(g), u"Host Font");
  // Needed between the two fallbacks: without it the host's name would still be in place from the
  // first call, and the last check would prove nothing.
  g.A_Font(u"X");
  EXPECT_EQ(P::w_Font(g), u"X");
  g.A_Font(u"<>");
  EXPECT_EQ(P::w_Font(g), u"Host Font");
}

TEST(Builders, TextTypeOutsideTheRangeTakesTheHostsType) {
  {  // the host's free size
    TJGdata g;
    g.CurMjs = 0;
    g.CurMjsW = 4;
    g.CurMjsH = 5;
    g.CurMjsD = 0.5;
    g.CurMjsC = 102;
    // Type 11 is out of range and the host is at its free size, so type, size and colour are all
    // the host's and the arguments 1, 1, 1 and 2 are dropped.
    g.A_Mjs(11, 1, 1, 1, 2, 0);
    EXPECT_EQ(P::w_Mjs(g), 0);
    EXPECT_EQ(std::vector<Double>({P::w_MjsW(g), P::w_MjsH(g), P::w_MjsD(g)}),
              std::vector<Double>({4, 5, 0.5}));
    EXPECT_EQ(P::w_MjsC(g), 102);
    EXPECT_EQ(g.aCol, 255);
  }
  {  // the host's text type; the given size and colour are still kept
    TJGdata g;
    g.CurMjs = 4;
    // Here the host has a numbered type, so the type alone is replaced. Colour 10 in the caller's
    // numbering is stored as 101, whose display value is 0.
    g.A_Mjs(-1, 1.5, 2.5, 0.5, 10, 1);
    EXPECT_EQ(P::w_Mjs(g), 4);
    EXPECT_EQ(std::vector<Double>({P::w_MjsW(g), P::w_MjsH(g), P::w_MjsD(g)}),
              std::vector<Double>({1.5, 2.5, 0.5}));
    EXPECT_EQ(P::w_MjsC(g), 101);
    EXPECT_EQ(g.aCol, 0);
  }
}

TEST(Builders, ColourTable) {
  // The host's fixed colours as the packed RGB values the host reads, written
  // 0xBBGGRR: blue in the high byte, red in the low one.
  struct Entry {
    Integer code, rgb;
  };
  const std::vector<Entry> table = {
      {1, 0xC0C000},   {2, 0x000000},   {3, 0x00C000},   {4, 0x00C0C0},   {5, 0xC000C0},
      {6, 0xFF0000},   {7, 0x808000},   {8, 0x8000FF},   {9, 0xFF80FF},   {101, 0x000000},
      {102, 0x0000FF}, {103, 0x00FF00}, {104, 0xFF0000}, {105, 0x00FFFF}, {106, 0xFF00FF},
      {107, 0xFFFF00}, {108, 0x000000}, {109, 0x8000C0}, {110, 0x4080C0}, {111, 0x0080FF},
      {112, 0x80C080}, {113, 0xFF8000}, {114, 0xFF4080}, {115, 0xC0C0C0}, {116, 0x808080},
  };
  TJGdata g;
  for (const Entry& e : table) EXPECT_EQ(P::ColRGB(g, e.code), e.rgb) << "code " << e.code;
  // The same grey once more in decimal, 128 * (1 + 256 + 65536), as a check on the hexadecimal
  // notation of the table.
  EXPECT_EQ(P::ColRGB(g, 116), 8421504);
  // Codes without an entry give 0. Codes 2, 101 and 108 give 0 as well, so the result alone cannot
  // tell black from an unknown code.
  for (Integer code : {0, 10, 11, 100, 117, -1, -101})
    EXPECT_EQ(P::ColRGB(g, code), 0) << "code " << code;
}

// ---- State shared with the commands ------------------------------------------------------

TEST(Builders, BuildersAndCommandsShareTheLastValues) {
  TJGdata g;
  g.S_Init();
  g.S_Col(3, 0);
  g.A_Line(0, 0, 1, 0);
  EXPECT_EQ(g.EntLine[0].att.Col, 3);  // an added entity takes the colour last written

  g.A_Col(5, 0);
  g.S_Col(5, 0);  // suppressed: the builder set the last value
  EXPECT_EQ(Entries(g), L({"lc3"}));
  // Written although the last line in the buffer is already lc3, because the comparison is with
  // the shared last value, which the builder had moved to 5. Mixing builders and commands can
  // therefore suppress a line or repeat one.
  g.S_Col(3, 0);
  EXPECT_EQ(Entries(g), L({"lc3", "lc3"}));
}

TEST(Builders, SolidColourCountsOnlyUnderColourTen) {
  TJGdata g;
  g.A_Col(4, 0);
  g.A_SCol(255);
  g.A_Solid2(0, 0, 1, 0);  // stored with its RGB value, written in colour 4
  g.A_Col(10, 0);
  g.A_Solid2(0, 0, 2, 0);
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(g.EntSld2[0].Color, 255);
  // The first solid goes out under a bare lc4, its 255 left unwritten. Under colour 10 the value
  // is part of the colour line, which therefore reads lc10 255.
  EXPECT_EQ(Entries(g), L({"lg0", "ly0", "lc4", "sl 0 0 1 0", "lc10 255", "sl 0 0 2 0"}));
}

// Built entities go back to the host exactly as the same entities read from a file.
TEST(Builders, BuiltEntitiesAreWrittenBackLikeLoadedOnes) {
  // The key source lives outside both objects, so it is replaced by one that reports no key press
  // and reset on the last line. The checks in between are EXPECTs, so a failed one does not skip
  // that reset.
  platform::SetEscapeKeySource([] { return false; });
  TJGdata built;
  built.A_LGrp(1);
  built.A_Lay(2);
  built.A_Col(3, 0);
  built.A_Ltp(2, 0);
  built.A_Wid(4);
  built.A_Line(0, 0, 10, 0);
  built.A_Attr(1);
  built.A_Circle(5, 5, 2);
  // A builder's flags stay until changed, so they are cleared here to keep the circle's 1 off the
  // text. The lines read below need no counterpart for this.
  built.A_Attr(0);
  built.A_Mjs(0, 2.5, 3, 0, 6, 0);
  built.A_Mbs(2);
  built.A_Font(u"Arial");
  built.A_Text(1, 0, 0, 1, 0, u"AB C");
  built.A_PCol(4, 0);
  // The factor 0 is corrected to 1, which is why the line read on the other side says pt 1 2 1 45
  // 5.
  built.A_Mark(1, 2, 0, 45, 5);
  built.A_Col(10, 0);
  built.A_SCol(65280);
  built.A_Solid3(0, 0, 1, 0, 1, 1);
  // With no text given, the length of the line from (0, 0) to (3, 4) is measured, matching the "5"
  // that the other side reads.
  built.A_Dim(0, 0, 3, 4, 1, 1, 10, 0, u"");
  built.WidF = true;  // as the file below, which carries a width line
  built.CurLGrp = 1;  // and whose first layer lines make the host's current layer
  built.CurLay = 2;

  TJGdata loaded;
  for (const char* line :
       {"lg1", "ly2", "lc3", "lt2", "lw4", "0 0 10 0", "z1", "ci 5 5 2", "cn0 2.5 3 0 6", "cc2",
        "cn\"$Arial", "cv 0 0 1 0 \"AB C", "pn4", "pt 1 2 1 45 5", "lc10 65280", "sl 0 0 1 0 1 1",
        "msg", "0 0 3 4", "cs 1 1 10 0 \"5"})
    P::ReadTempLine(loaded, U16(line));

  built.S_Init();
  loaded.S_Init();
  built.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  loaded.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  // A text is read as one line but written as two commands: the one ending in the quotation mark,
  // then the text itself. That holds for cv and for the cs of a dimension.
  const Lines expected = L({"lg1",
                            "ly2",
                            "lc3",
                            "lt2",
                            "lw4",
                            "0 0 10 0",
                            "z1",
                            "ci 5 5 2",
                            "cn0 2.5 3 0 6",
                            "cc2",
                            "cn\"$Arial",
                            "cv 0 0 1 0 \"",
                            "AB C",
                            "pn4",
                            "pt 1 2 1 45 5",
                            "lc10 65280",
                            "sl 0 0 1 0 1 1",
                            "msg",
                            "0 0 3 4",
                            "cs 1 1 10 0 \"",
                            "5"});
  // Comparing the two outputs alone would let an error common to both pass, so the next line also
  // holds the result against the written-out list.
  EXPECT_EQ(Entries(built), Entries(loaded));
  EXPECT_EQ(Entries(built), expected);
  platform::SetEscapeKeySource({});
}

}  // namespace

}  // namespace jww
