// What the commands send, written with SaveTempFile and read back with
// OpenTempFile, gives the entities and attributes that were sent: the writer and
// the reader speak the same line forms.
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwRecords.h"
#include "src/exchange/JwwProgramAccess.h"
#include "src/exchange/LineGrammar.h"

namespace jww {

namespace {

// The expectations fill this by position ({3, 10, 5, 2, 4, 0}), so reordering the fields silently
// changes what they mean. A field may share the struct's name only while no constructor is
// declared.
struct Attr {
  Integer LGrp, Lay, Col, Ltp, Wid, Attr;
};

// Uses EXPECT throughout, so one run reports each attribute that differs; the trace names the
// entity, since these lines serve many of them.
void ExpectAttr(const TJwwEntAttr& a, const Attr& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.IPNo, 0);
  EXPECT_EQ(a.LGrp, want.LGrp);
  EXPECT_EQ(a.Lay, want.Lay);
  EXPECT_EQ(a.Col, want.Col);
  EXPECT_EQ(a.Ltp, want.Ltp);
  EXPECT_EQ(a.Wid, want.Wid);
  EXPECT_EQ(a.Attr, want.Attr);
}

// EntNo lists the entities of all kinds in file order, while EntLine, EntCirc and the like hold
// one kind each. Only this list can show that the order survived.
std::vector<Integer> Kinds(const TJGdata& g) {
  std::vector<Integer> k;
  for (Integer i = 0; i < g.EntN; ++i) k.push_back(g.EntNo[static_cast<std::size_t>(i)].yn);
  return k;
}

// Sends one entity of every kind the commands write, with attributes around them.
void SendDrawing(TJGdata& g) {
  g.S_Init();
  // Set by hand because no host file stating a width has been read into this buffer; the reader's
  // WidF is checked against it later.
  g.WidF = true;
  g.S_LGrp(3);
  g.S_Lay(10);
  g.S_Col(5, 0);
  g.S_Ltp(2, 0);
  g.S_Wid(4);
  g.S_Line(0, 0, 10, 0.5);
  // Flags 1 and 4 combine to 5 and hold for the next entity only: the circle reads back 5, the arc
  // after it 0.
  g.S_Attr(1 | 4);
  g.S_Circle(1, 2, 3);
  g.S_Arc(1, 2, 3, 0, 90, 0.5, 30);
  // Point colour is separate from line colour: the point reads back 7, and the polyline sent later
  // must not pick it up.
  g.S_PCol(7, 0);
  g.S_Ten(5, 6);
  g.S_Mark(1, 2, 2, 45, 3);
  // Width 3, height 4, spacing 0.5 and colour 6 come back in the text as mw, mh, md and att.Col.
  g.S_Mjs(0, 3, 4, 0.5, 6, 0);
  g.S_Mbs(2);
  g.S_Font(U16("ＭＳ 明朝"));
  g.S_Text(1, 0, 0, 10, 0, U16(" 寸法 \"q\" "));
  g.S_PLineReset();
  g.S_PLineSet(0, 0, 1, 0);
  g.S_PLineSet(1, 0, 1, 1);
  g.S_PLine();
  // With an empty text the dimension shows its measured length: from (0,0) to (3,4) that is 5,
  // read back as the string "5".
  g.S_Dim(0, 0, 3, 4, 1, 1, 10, 0, u"");
  g.S_SCol(255);
  g.S_Solid2(0, 0, 1, 1);
  g.S_Solid3(0, 0, 1, 0, 1, 1);
  g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  g.S_SolidC(0, 0, 5, 1, 0, 0, 360, 100);
  g.S_SolidD(0, 0, 5, 0.5, 10, 20, 30, 0);
  g.S_SolidO(0, 0, 5, 1, 0, 0, 360, 2.5);
  g.S_SolidG(0, 0, 5, 1, 0, 0, 360, 1.25);
}

}  // namespace

TEST(WriteRead, EveryKindWithItsAttributesInBothEncodings) {
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "CP932");
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const auto fn = dir.U16File("JWC_TEMP.TXT");
    TJGdata w;
    SendDrawing(w);
    // Chosen after the commands are buffered, so the encoding has to take effect when the file is
    // saved.
    w.MojiCode = utf8;
    ASSERT_TRUE(w.SaveTempFile(fn));

    // A fresh object given only the file name: the encoding it reports must come from the file's
    // contents.
    TJGdata r;
    r.OpenTempFile(fn);
    EXPECT_EQ(r.MojiCode, utf8);
    // Sixteen entries: the polyline counts as two segments, and S_SolidD comes back as kSolidE.
    EXPECT_EQ(Kinds(r), (std::vector<Integer>{kLine, kCircle, kArc, kPoint, kMark, kText, kLine,
                                              kLine, kDim, kSolid2, kSolid3, kSolid4, kSolidC,
                                              kSolidE, kSolidO, kSolidG}));
    // The host's current attributes are the first ones stated.
    EXPECT_EQ(r.CurLGrp, 3);
    EXPECT_EQ(r.CurLay, 10);
    EXPECT_EQ(r.CurCol, 5);
    EXPECT_EQ(r.CurLtp, 2);
    EXPECT_EQ(r.CurWid, 4);
    EXPECT_TRUE(r.WidF);
    EXPECT_EQ(r.CurFont, U16("ＭＳ 明朝"));

    const Attr plain{3, 10, 5, 2, 4, 0};
    // The counts are ASSERTs because the lines below index the arrays; a missing entity ends the
    // test instead of reading past the end.
    ASSERT_EQ(r.EntLineN, 3);
    ExpectAttr(r.EntLine[0].att, plain, "segment");
    EXPECT_EQ(r.EntLine[0].CrvNo, 0);
    EXPECT_EQ(r.EntLine[0].y2, 0.5);
    EXPECT_EQ(r.EntLine[1].CrvNo, 1);  // the buffered polyline
    EXPECT_EQ(r.EntLine[2].CrvNo, 1);
    EXPECT_EQ(r.EntLine[2].y2, 1);

    ASSERT_EQ(r.EntCircN, 1);
    ExpectAttr(r.EntCirc[0].att, {3, 10, 5, 2, 4, 5}, "circle with flags");
    EXPECT_EQ(r.EntCirc[0].cr, 3);
    ASSERT_EQ(r.EntArcN, 1);
    ExpectAttr(r.EntArc[0].att, plain, "arc: flags were for one entity");
    EXPECT_EQ(r.EntArc[0].he, 0.5);
    EXPECT_EQ(r.EntArc[0].ka, 30);

    ASSERT_EQ(r.EntPntN, 1);
    ExpectAttr(r.EntPnt[0].att, {3, 10, 7, 2, 4, 0}, "point");
    ASSERT_EQ(r.EntMarkN, 1);
    EXPECT_EQ(r.EntMark[0].bai, 2);
    EXPECT_EQ(r.EntMark[0].ang, 45);
    EXPECT_EQ(r.EntMark[0].cod, 3);

    ASSERT_EQ(r.EntTextN, 1);
    const auto& t = r.EntText[0];
    ExpectAttr(t.att, {3, 10, 6, 2, 4, 0}, "text: the free size's colour");
    EXPECT_EQ(t.no, 1);
    EXPECT_EQ(t.cc, 2);
    EXPECT_EQ(t.cn, 0);
    EXPECT_EQ(t.mw, 3);
    EXPECT_EQ(t.mh, 4);
    EXPECT_EQ(t.md, 0.5);
    EXPECT_EQ(t.x2, 10);
    EXPECT_EQ(t.fo, U16("ＭＳ 明朝"));
    EXPECT_EQ(t.st, U16(" 寸法 \"q\" "));

    ASSERT_EQ(r.EntDimN, 1);
    EXPECT_EQ(r.EntDim[0].lin.x2, 3);
    EXPECT_EQ(r.EntDim[0].lin.y2, 4);
    EXPECT_EQ(r.EntDim[0].txt.st, u"5");
    EXPECT_EQ(r.EntDim[0].txt.x2, 10);

    // Solids carry colour number 10 instead of the line colour 5; the 255 given to S_SCol arrives
    // in the separate Color field.
    const Attr solid{3, 10, 10, 2, 4, 0};
    ASSERT_EQ(r.EntSld2N, 1);
    ExpectAttr(r.EntSld2[0].att, solid, "two-point solid");
    EXPECT_EQ(r.EntSld2[0].Color, 255);
    ASSERT_EQ(r.EntSld3N, 1);
    EXPECT_EQ(r.EntSld3[0].y3, 1);
    ASSERT_EQ(r.EntSld4N, 1);
    EXPECT_EQ(r.EntSld4[0].y4, 1);
    ASSERT_EQ(r.EntSldCN, 1);
    EXPECT_EQ(r.EntSldC[0].fl, 100);
    ASSERT_EQ(r.EntSldEN, 1);
    EXPECT_EQ(r.EntSldE[0].da, 30);
    EXPECT_EQ(r.EntSldE[0].fl, 0);
    ASSERT_EQ(r.EntSldON, 1);
    EXPECT_EQ(r.EntSldO[0].ri, 2.5);
    ASSERT_EQ(r.EntSldGN, 1);
    EXPECT_EQ(r.EntSldG[0].ri, 1.25);
    // One S_SCol serves the whole run of solids, from the first to this last one.
    EXPECT_EQ(r.EntSldG[0].Color, 255);
  }
}

// Texts, fonts and comments with line breaks or a closing quote stay one command
// each and never take the command after them.
TEST(WriteRead, AwkwardTextsKeepTheNextCommand) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const auto fn = dir.U16File("JWC_TEMP.TXT");
  TJGdata w;
  w.S_Init();
  w.S_Comment(u"note\r\n0 0 99 99");  // would otherwise be a segment for the host
  w.S_Comment(u"ends \"quoted\"");
  w.S_Circle(0, 0, 1);
  w.S_Font(u"odd\"");
  w.S_Text(0, 0, 0, 1, 0, u"one\ntwo\"");
  w.S_Text(0, 0, 0, 1, 0, u"next");
  w.S_Dim(0, 0, 3, 4, 1, 1, 10, 0, u"x\r\"");
  w.S_Circle(0, 0, 2);
  ASSERT_TRUE(w.SaveTempFile(fn));

  TJGdata r;
  r.OpenTempFile(fn);
  // Both circles must be here: the first follows a comment ending in a quote, the second a
  // dimension text ending in one.
  EXPECT_EQ(Kinds(r), (std::vector<Integer>{kCircle, kText, kText, kDim, kCircle}));
  EXPECT_EQ(r.EntLineN, 0);
  ASSERT_EQ(r.EntTextN, 2);
  // A line break inside a text is written as a space, which keeps the text on one line; the
  // closing quote survives.
  EXPECT_EQ(r.EntText[0].st, u"one two\"");
  EXPECT_EQ(r.EntText[0].fo, u"odd\"");  // the whole name, as sent
  EXPECT_EQ(r.EntText[1].st, u"next");
  ASSERT_EQ(r.EntDimN, 1);
  EXPECT_EQ(r.EntDim[0].txt.st, u"x \"");
  ASSERT_EQ(r.EntCircN, 2);
  EXPECT_EQ(r.EntCirc[1].cr, 2);
}

// The rectangle tool's own lines: attributes from the host, then four sides.
TEST(WriteRead, HostAttributesWrittenBack) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const auto in = dir.File("in.txt");
  ASSERT_TRUE(WriteBytes(in, "lgA\r\nly3\r\nlc6\r\nlt2\r\nlw3\r\n"));
  TJGdata host;
  host.OpenTempFile(U16(in));
  // Must come after the read: it empties the buffer for new commands, yet the Cur values and the
  // width setting have to outlive it.
  host.S_Init();
  host.S_LGrp(host.CurLGrp);
  host.S_Lay(host.CurLay);
  host.S_Col(host.CurCol, 0);
  host.S_Ltp(host.CurLtp, 0);
  host.S_Wid(host.CurWid);
  host.S_Line(0, 0, 100, 0);
  host.S_Line(100, 0, 100, 50);
  const auto out = dir.U16File("JWC_TEMP.TXT");
  ASSERT_TRUE(host.SaveTempFile(out));
  // Compared byte for byte: group 10 is written as the digit A again, and whole coordinates carry
  // no decimal point.
  EXPECT_EQ(ReadBytes(out), "lgA\r\nly3\r\nlc6\r\nlt2\r\nlw3\r\n0 0 100 0\r\n100 0 100 50\r\n");

  TJGdata back;
  back.OpenTempFile(out);
  ASSERT_EQ(back.EntLineN, 2);
  // The second side is checked because the attributes are stated once, before the first, and must
  // still apply here.
  ExpectAttr(back.EntLine[1].att, {10, 3, 6, 2, 3, 0}, "side");
}

// Which lines a tool may write is the grammar's: the rows that take the lines
// of every command are those it marks as a tool's, and no other row is.
TEST(WriteRead, TheRowsOfTheCommandsLinesAreThoseTheGrammarGivesATool) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const auto fn = dir.U16File("JWC_TEMP.TXT");
  TJGdata w;
  SendDrawing(w);
  w.S_Attr(31);  // "z1" to "z5"
  w.S_Line(0, 0, 1, 1);
  w.S_Area();
  w.S_Comment(u"taken by no row");
  w.Zusun = true;
  w.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);  // "bz"
  ASSERT_TRUE(w.SaveTempFile(fn));

  struct Rows final : linegrammar::LineObserver {
    std::set<std::string> taken;
    void Seen(const linegrammar::LineSeen& line) override {
      if (line.row) taken.insert(line.row->what);
    }
  } seen;
  TJGdata r;
  ASSERT_TRUE(detail::ProgramAccess::OpenTempFileSeen(r, fn, seen));
  std::set<std::string> tools;
  for (const linegrammar::Row& row : linegrammar::Rows())
    if (row.writer == linegrammar::Writer::HostOrTool) tools.insert(row.what);
  EXPECT_EQ(seen.taken, tools);
}

}  // namespace jww
