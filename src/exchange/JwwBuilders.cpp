// In-memory entity builders: the current attributes with which added entities are
// stamped, and one adder per entity kind (block insertions excepted). Adders drop
// degenerate geometry silently and never write command lines; what they add joins
// the drawing order after the loaded entities and is re-emitted like them.
#include <array>
#include <cmath>

#include "src/exchange/AttributeRules.h"
#include "src/exchange/GeometryRules.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwStore.h"
#include "src/exchange/LineForms.h"

namespace jww {

namespace {

// One row of the table that ColRGB searches: a colour code and its red, green and blue parts, each
// from 0 to 255.
struct ColourEntry {
  Integer code;
  Integer r, g, b;
};

// The host's fixed colours and their display RGB components.
constexpr std::array<ColourEntry, 25> kColourTable = {{
    {1, 0, 192, 192},     {2, 0, 0, 0},       {3, 0, 192, 0},      {4, 192, 192, 0},
    {5, 192, 0, 192},     {6, 0, 0, 255},     {7, 0, 128, 128},    {8, 255, 0, 128},
    {9, 255, 128, 255},   {101, 0, 0, 0},     {102, 255, 0, 0},    {103, 0, 255, 0},
    {104, 0, 0, 255},     {105, 255, 255, 0}, {106, 255, 0, 255},  {107, 0, 255, 255},
    {108, 0, 0, 0},       {109, 192, 0, 128}, {110, 192, 128, 64}, {111, 255, 128, 0},
    {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192},
    {116, 128, 128, 128},
}};

}  // namespace

// ---- Attribute setters ---------------------------------------------------------------

Integer TJGdata::ColRGB(Integer code) {
  // The codes have gaps, so they are searched for rather than used as an index. A code without a
  // row, such as 10 or 100, gives 0.
  for (const ColourEntry& e : kColourTable)
    if (e.code == code) return MakeRGB(e.r, e.g, e.b);
  return 0;
}

// The layer group is kept as given, without a range check; A_Lay does the same for the layer.
void TJGdata::A_LGrp(Integer lgrp) { w_LGrp = lgrp; }

void TJGdata::A_Lay(Integer lay) { w_Lay = lay; }

void TJGdata::A_Col(Integer col, Integer mode) {
  // The conversion comes first so that the stored code and the RGB value looked up from it
  // describe the same colour. Any mode other than 1 takes the code as it is.
  if (mode == 1) col = ConvCol(col);
  w_Col = col;
  aCol = ColRGB(col);
}

void TJGdata::A_Ltp(Integer ltp, Integer mode) {
  if (mode == 1) ltp = ConvLtp(ltp);
  w_Ltp = ltp;
}

// The range check also covers the current width that -1 stands for: -1 gives CurWid if that lies
// in 0 to 30000, while -2 and 30001 give 0.
void TJGdata::A_Wid(Integer wid) { w_Wid = attributes::Width(wid, CurWid); }

void TJGdata::A_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col, Integer mode) {
  if (mode == 1) col = ConvCol(col);
  TakeHostTextType(mjs, mw, mh, md, col);
  // The free size is kept even for a drawing text type; adders then take the
  // type's own size.
  w_MjsW = mw;
  w_MjsH = mh;
  w_MjsD = md;
  w_MjsC = col;
  w_Mjs = mjs;
  // aCol is shared with A_Col and A_PCol, so it holds the RGB value of whichever of the three was
  // called last, while the codes stay in their own fields.
  aCol = ColRGB(col);
}

void TJGdata::A_Mbs(Integer mbs) { w_Mbs = attributes::MbsCode(mbs); }

void TJGdata::A_Font(const string& fnt) { w_Font = attributes::Font(fnt, CurFont); }

void TJGdata::A_PCol(Integer col, Integer mode) {
  if (mode == 1) col = ConvCol(col);
  // Points and marks have a colour of their own: A_Ten and A_Mark read w_PtCol, and a later A_Col
  // does not change it.
  w_PtCol = col;
  aCol = ColRGB(col);
}

// Both fields get the same normalised value, so an out-of-range colour such as -1 sets both to 0.
void TJGdata::A_SCol(Integer col) { w_SlCol = aSCol = attributes::SolidRgb(col); }

void TJGdata::A_SColRGB(Integer r, Integer g, Integer b) {
  // Each part is checked alone: (300, 128, 0) is taken as (0, 128, 0), not refused as a whole.
  w_SlCol = aSCol = attributes::SolidRgb(r, g, b);
}

// Bit 16 wins over bit 8, so 24 becomes 16 and 31 becomes 23; bits above 16 are dropped, so 40
// becomes 8.
void TJGdata::A_Attr(Integer att) { w_Attr = attributes::FlagBits(att); }

// ---- Entity adders -------------------------------------------------------------------

void TJGdata::A_Line(Double ax1, Double ay1, Double ax2, Double ay2) {
  // The test comes before AddEntity so that a refused line leaves no unfilled record behind. The
  // other adders that refuse input keep this order.
  if (PointsCoincide(ax1, ay1, ax2, ay2)) return;
  TJwwEntLine& l = AddEntity(kLine, EntLineN, EntLine);
  l.x1 = ax1;
  l.y1 = ay1;
  l.x2 = ax2;
  l.y2 = ay2;
}

void TJGdata::A_Circle(Double ax, Double ay, Double ar) {
  if (geometry::RadiusRefused(ar)) return;
  TJwwEntCircle& c = AddEntity(kCircle, EntCircN, EntCirc);
  c.cx = ax;
  c.cy = ay;
  c.cr = ar;
}

void TJGdata::A_Arc(Double ax, Double ay, Double ar, Double asa, Double aea, Double ah,
                    Double aka) {
  if (geometry::RadiusRefused(ar)) return;
  TJwwEntArc& a = AddEntity(kArc, EntArcN, EntArc);
  a.cx = ax;
  a.cy = ay;
  a.cr = ar;
  a.sa = asa;
  a.ea = aea;
  a.he = NearZero(ah) ? 1.0 : ah;  // a flattening of zero means a plain circular arc
  a.ka = aka;
}

void TJGdata::A_Text(Integer ano, Double ax1, Double ay1, Double ax2, Double ay2,
                     const string& am) {
  // An ano outside 0 to 9 does not refuse the text: 12 is taken as 0.
  if (ano < 0 || ano > 9) ano = 0;
  // (ax2, ay2) is a direction, not an end point, so it is tested against zero and not against the
  // start.
  if (geometry::NoTextDirection(ax2, ay2) || geometry::BlankText(am)) return;
  TJwwEntText& t = AddEntity(kText, EntTextN, EntText);
  FillTextRecord(t, ano, ax1, ay1, ax2, ay2, am);
}

void TJGdata::A_Ten(Double ax, Double ay) {
  TJwwEntPnt& p = AddEntity(kPoint, EntPntN, EntPnt);
  p.px = ax;
  p.py = ay;
  // Must follow AddEntity, so that the point colour is what remains in the record in place of the
  // general one.
  p.att.Col = w_PtCol;
}

void TJGdata::A_Mark(Double ax, Double ay, Double abai, Double aang, Integer acod) {
  TJwwEntMark& k = AddEntity(kMark, EntMarkN, EntMark);
  k.px = ax;
  k.py = ay;
  // Odd values are corrected rather than refused, so a mark is added for any input: a factor of 0
  // becomes 1 and a code of 12 becomes -3.
  k.bai = geometry::MarkFactor(abai);
  k.ang = aang;
  k.cod = geometry::MarkCode(acod);
  k.att.Col = w_PtCol;
}

void TJGdata::A_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1,
                    Double tx2, Double ty2, const string& m) {
  if (PointsCoincide(lx1, ly1, lx2, ly2) || geometry::NoTextDirection(tx2, ty2)) return;
  // A blank text is replaced by the measured length of the line, so (0, 0) to (3, 4) is labelled
  // from the length 5. Any other text is kept exactly as given.
  const string text =
      geometry::BlankText(m) ? lineforms::MeasuredLengthText(lx1, ly1, lx2, ly2) : m;
  TJwwEntDim& d = AddEntity(kDim, EntDimN, EntDim);
  // A dimension holds a line record and a text record, each with its own attributes, so both are
  // stamped separately.
  SetEntAttr(d.lin.att);
  d.lin.CrvNo = 0;
  d.lin.x1 = lx1;
  d.lin.y1 = ly1;
  d.lin.x2 = lx2;
  d.lin.y2 = ly2;
  SetEntAttr(d.txt.att);
  FillTextRecord(d.txt, 2, tx1, ty1, tx2, ty2, text);
}

void TJGdata::A_Solid2(Double ax1, Double ay1, Double ax2, Double ay2) {
  if (PointsCoincide(ax1, ay1, ax2, ay2)) return;
  AddSolid2(ax1, ay1, ax2, ay2);
}

void TJGdata::A_Solid3(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3, Double ay3) {
  if (geometry::Solid3Refused(ax1, ay1, ax2, ay2, ax3, ay3)) return;
  AddSolid3(ax1, ay1, ax2, ay2, ax3, ay3);
}

void TJGdata::A_Solid4(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3, Double ay3,
                       Double ax4, Double ay4) {
  // If P2 meets P1, as in (0,0), (0,0), (1,0), (1,1), then P1, P3 and P4 remain. They go through
  // A_Solid3, which refuses them if two of these coincide as well. If opposite corners meet, n is
  // 0 and nothing is added.
  const geometry::Corners c = geometry::Solid4Corners(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
  if (c.n == 3) A_Solid3(c.xy[0], c.xy[1], c.xy[2], c.xy[3], c.xy[4], c.xy[5]);
  if (c.n == 4) AddSolid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
}

void TJGdata::A_SolidC(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                       Double ada, Integer acod) {
  // A flattening near zero is refused here, whereas A_Arc takes it as 1.
  if (geometry::RadiusRefused(ar) || NearZero(ah)) return;
  if (!geometry::SolidCCodeAllowed(acod)) return;
  AddCircularSolid(kSolidC, EntSldCN, EntSldC, ax, ay, ar, ah, aka, asa, ada).fl = acod;
}

// Differs from A_SolidC in where the solid is stored, the kSolidE array, and in the fill codes it
// takes: only 100 and 0, so 5 and -1 add nothing here.
void TJGdata::A_SolidD(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                       Double ada, Integer acod) {
  if (geometry::RadiusRefused(ar) || NearZero(ah)) return;
  if (!geometry::SolidECodeAllowed(acod)) return;
  AddCircularSolid(kSolidE, EntSldEN, EntSldE, ax, ay, ar, ah, aka, asa, ada).fl = acod;
}

void TJGdata::A_SolidO(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                       Double ada, Double ari) {
  // The inner radius must lie strictly between zero and the outer one, by more than the tolerance
  // at both ends: with ar 10, an ari of 0, 10 or 12 is refused and 4 is taken.
  if (geometry::RadiusRefused(ar) || geometry::InnerRadiusRefused(ar, ari) || NearZero(ah)) return;
  AddCircularSolid(kSolidO, EntSldON, EntSldO, ax, ay, ar, ah, aka, asa, ada).ri = ari;
}

void TJGdata::A_SolidG(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                       Double ada, Double ari) {
  if (geometry::RadiusRefused(ar) || geometry::InnerRadiusRefused(ar, ari) || NearZero(ah)) return;
  // The same checks and fields as in A_SolidO; only the kind and its array differ. The inner
  // radius is set on the record that AddCircularSolid returns.
  AddCircularSolid(kSolidG, EntSldGN, EntSldG, ax, ay, ar, ah, aka, asa, ada).ri = ari;
}

}  // namespace jww
