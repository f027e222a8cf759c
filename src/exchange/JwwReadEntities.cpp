// The entity store's append operations and the entity lines of the exchange file.
#include <cmath>
#include <type_traits>

#include "src/exchange/JwwReadRows.h"
#include "src/exchange/JwwStore.h"
#include "src/exchange/LineForms.h"

namespace jww {

namespace {

using jwwread::Tokens;

Double R(const Tokens& t, Integer k) { return StrToRealZ(t[k]); }
Integer I(const Tokens& t, Integer k) { return StrToIntZ(t[k]); }

// The reader merges solid corners that differ by at most this much in both
// coordinates; it is finer than the writers' tolerance.
constexpr Double kCornerTolerance = 1e-12;

struct Pt {
  Double x, y;
};

bool Same(Pt a, Pt b) {
  return std::fabs(a.x - b.x) <= kCornerTolerance && std::fabs(a.y - b.y) <= kCornerTolerance;
}

// Corner k (1 to 4) of a solid line: tokens 2k - 1 and 2k.
Pt Corner(const Tokens& t, Integer k) { return Pt{R(t, 2 * k - 1), R(t, 2 * k)}; }

// A record's fields from an entity line's tokens 1, 2, ... in declared order,
// each read as its type (a text as the token); its attributes are the
// reader's, stamped already, and so is a solid's colour.
template <class T>
void FieldsFrom(T& e, const Tokens& t) {
  Integer k = 1;
  ForEachField(e, [&](const char*, auto& v) {
    using F = std::remove_cvref_t<decltype(v)>;
    if constexpr (std::is_same_v<F, Double>) {
      v = R(t, k++);
    } else if constexpr (std::is_same_v<F, Integer>) {
      if constexpr (requires { e.Color; })
        if (&v == &e.Color) return;
      v = I(t, k++);
    } else if constexpr (std::is_same_v<F, string>) {
      v = string(t[k++]);
    }
  });
}

}  // namespace

void TJGdata::AddEntNo(Integer yn, Integer no) {
  EntNo[slots::Append(EntNo, EntN)] = TJwwEntNo{yn, no};
}

void TJGdata::SetEntAttr(TJwwEntAttr& a) {
  a.IPNo = w_IPNo;
  a.LGrp = w_LGrp;
  a.Lay = w_Lay;
  a.Col = w_Col;
  a.Ltp = w_Ltp;
  a.Wid = w_Wid;
  a.Attr = w_Attr;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

void TJGdata::Reading::EndEntity(TJGdata& g) {
  // "hhp" and "z1".."z5" tag one entity only; any entity but a segment ends an
  // open polyline or dimension.
  g.w_Attr = 0;
  g.w_IPNo = 0;
  g.w_CrvFl = false;
  g.w_DimFl = false;
}

void TJGdata::Reading::FillText(TJGdata& g, TJwwEntText& x, Integer no, const Tokens& t) {
  g.FillTextRecord(x, no, R(t, 1), R(t, 2), R(t, 3), R(t, 4),
                   string(t[5]));  // the text after its quote, blanks included
}

void TJGdata::FillTextRecord(TJwwEntText& x, Integer no, Double x1, Double y1, Double x2, Double y2,
                             string st) const {
  x.no = no;
  x.cc = w_Mbs;
  x.cn = w_Mjs;
  if (x.cn >= 1 && x.cn <= 10) {
    // One of the drawing's text types: its sizes and its colour.
    const TJwwMojisyu& m = Mojisyu[static_cast<std::size_t>(x.cn)];
    x.mw = m.MjsW;
    x.mh = m.MjsH;
    x.md = m.MjsD;
    x.att.Col = m.MjsC;
  } else {
    x.mw = w_MjsW;
    x.mh = w_MjsH;
    x.md = w_MjsD;
    x.att.Col = w_MjsC;
  }
  x.x1 = x1;
  x.y1 = y1;
  x.x2 = x2;
  x.y2 = y2;
  x.fo = w_Font;
  x.st = std::move(st);
}

// ---- Entity lines whose tokens are their records' fields.

template <class T>
T& TJGdata::Reading::Entity(TJGdata& g, EntKind kind, Integer& count, LargeArray<T>& a,
                            const Tokens& t) {
  T& e = g.AddEntity(kind, count, a);
  if constexpr (requires { e.Color; }) e.Color = g.w_SlCol;
  FieldsFrom(e, t);
  EndEntity(g);
  return e;
}

// ---- Circles and arcs.

void TJGdata::Reading::Circle(TJGdata& g, const Tokens& t) {
  Entity(g, kCircle, g.EntCircN, g.EntCirc, t);
}

void TJGdata::Reading::Arc(TJGdata& g, const Tokens& t) { Entity(g, kArc, g.EntArcN, g.EntArc, t); }

// ---- Texts and dimensions.

void TJGdata::Reading::Text(TJGdata& g, const Tokens& t) {
  const Integer no = lineforms::TextKindOf(t[0]);
  if (g.w_DimFl && t[0] == lineforms::kDimensionTextKey) {
    // The text of a dimension completes it with the last dimension line read since
    // "msg", or the one still held from before.
    TJwwEntDim& d = g.AddEntity(kDim, g.EntDimN, g.EntDim);
    d.lin = g.EntSunLine;
    d.lin.CrvNo = 0;
    g.SetEntAttr(d.txt.att);
    FillText(g, d.txt, 2, t);
  } else {
    TJwwEntText& e = g.AddEntity(kText, g.EntTextN, g.EntText);
    FillText(g, e, no, t);
  }
  EndEntity(g);
}

// ---- Points and marks: coloured with the point colour.

void TJGdata::Reading::Point(TJGdata& g, const Tokens& t) {
  Entity(g, kPoint, g.EntPntN, g.EntPnt, t).att.Col = g.w_PtCol;
}

void TJGdata::Reading::Mark(TJGdata& g, const Tokens& t) {
  Entity(g, kMark, g.EntMarkN, g.EntMark, t).att.Col = g.w_PtCol;
}

// ---- Block insertions.

void TJGdata::Reading::Block(TJGdata& g, const Tokens& t) {
  Entity(g, kBlock, g.EntBlkN, g.EntBlk, t);
}

// ---- Solids: every solid takes the solid colour; coinciding corners are merged
// into a solid of fewer corners, which keep their order.

void TJGdata::AddSolid2(Double x1, Double y1, Double x2, Double y2) {
  store::SolidFields(AddEntity(kSolid2, EntSld2N, EntSld2), w_SlCol, {x1, y1, x2, y2});
}

void TJGdata::AddSolid3(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3) {
  store::SolidFields(AddEntity(kSolid3, EntSld3N, EntSld3), w_SlCol, {x1, y1, x2, y2, x3, y3});
}

void TJGdata::AddSolid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3, Double x4,
                        Double y4) {
  store::SolidFields(AddEntity(kSolid4, EntSld4N, EntSld4), w_SlCol,
                     {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TJGdata::Reading::Solid2Line(TJGdata& g, const Tokens& t) {
  const Pt p1 = Corner(t, 1), p2 = Corner(t, 2);
  g.AddSolid2(p1.x, p1.y, p2.x, p2.y);
  EndEntity(g);
}

void TJGdata::Reading::Solid3Line(TJGdata& g, const Tokens& t) {
  const Pt p1 = Corner(t, 1), p2 = Corner(t, 2), p3 = Corner(t, 3);
  // The first rule that holds decides; P1 equal to P3 keeps three corners.
  if (Same(p1, p2))
    g.AddSolid2(p1.x, p1.y, p3.x, p3.y);
  else if (Same(p2, p3))
    g.AddSolid2(p1.x, p1.y, p2.x, p2.y);
  else
    g.AddSolid3(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  EndEntity(g);
}

void TJGdata::Reading::Solid4Line(TJGdata& g, const Tokens& t) {
  const Pt p1 = Corner(t, 1), p2 = Corner(t, 2), p3 = Corner(t, 3), p4 = Corner(t, 4);
  // The first rule that holds decides.
  if (Same(p1, p2) && Same(p1, p3)) {
    g.AddSolid2(p1.x, p1.y, p4.x, p4.y);
  } else if (Same(p2, p3) && Same(p2, p4)) {
    g.AddSolid2(p1.x, p1.y, p2.x, p2.y);
  } else if (Same(p1, p2) && Same(p3, p4)) {
    g.AddSolid2(p1.x, p1.y, p3.x, p3.y);
  } else if (Same(p4, p1) || Same(p4, p2) || Same(p4, p3)) {
    g.AddSolid3(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  } else if (Same(p3, p1) || Same(p3, p2)) {
    g.AddSolid3(p1.x, p1.y, p2.x, p2.y, p4.x, p4.y);
  } else if (Same(p2, p1)) {
    g.AddSolid3(p1.x, p1.y, p3.x, p3.y, p4.x, p4.y);
  } else {
    g.AddSolid4(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y);
  }
  EndEntity(g);
}

void TJGdata::Reading::SolidC(TJGdata& g, const Tokens& t) {
  Entity(g, kSolidC, g.EntSldCN, g.EntSldC, t);
}
void TJGdata::Reading::SolidE(TJGdata& g, const Tokens& t) {
  Entity(g, kSolidE, g.EntSldEN, g.EntSldE, t);
}
void TJGdata::Reading::SolidO(TJGdata& g, const Tokens& t) {
  Entity(g, kSolidO, g.EntSldON, g.EntSldO, t);
}
void TJGdata::Reading::SolidG(TJGdata& g, const Tokens& t) {
  Entity(g, kSolidG, g.EntSldGN, g.EntSldG, t);
}

// ---- Four tokens that no other row took: a segment, or the dimension line.

void TJGdata::Reading::Segment(TJGdata& g, const Tokens& t) {
  SegmentOf(g, R(t, 0), R(t, 1), R(t, 2), R(t, 3));
}

void TJGdata::Reading::SegmentOf(TJGdata& g, Double x1, Double y1, Double x2, Double y2) {
  if (g.w_DimFl) {
    // The dimension line waits for its text; it is no entity of its own.
    TJwwEntLine& l = g.EntSunLine;
    g.SetEntAttr(l.att);
    l.CrvNo = 0;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
  } else {
    TJwwEntLine& l = g.AddEntity(kLine, g.EntLineN, g.EntLine);
    l.CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
  }
  // A segment keeps an open polyline or dimension going.
  g.w_Attr = 0;
  g.w_IPNo = 0;
}

}  // namespace jww
