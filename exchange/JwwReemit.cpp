// Re-emitting the entity store: every loaded or built entity goes back to the host
// as drawing commands, with chosen attributes replaced by the caller's overrides.
// All lines pass through the ordinary commands, so change suppression keeps the
// attribute lines down to where consecutive entities differ.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/LineForms.h"

namespace {

// The value that keeps the entity's own colour, line type, width, text colour and
// Mbs code. Any other value, other negatives included, goes to the command as is.
constexpr Integer kKeep = -1;
// A colour override of 10 switches solids to the RGB value of the eighth override.
constexpr Integer kRgbColour = 10;

bool InLayerRange(Integer v) { return v >= 0 && v <= 15; }

Integer Pick(Integer override, Integer own) { return override == kKeep ? own : override; }

}  // namespace

struct TJGdata::Emitting {
  // The caller's eight overrides, in one place for the shared attribute steps.
  struct Overrides {
    Integer a1, a2, a3, a4, a5, a6, a7, a8;
  };

  // How a kind takes its colour, and whether it carries a line type and a width.
  enum class Colour { None, Line, Point, Solid };
  struct Uses {
    Colour colour;
    bool ltp;
    bool wid;
  };
  static constexpr Uses kPenSteps{Colour::Line, true, true};     // lines, circles, arcs, dimensions
  static constexpr Uses kTextSteps{Colour::None, false, false};  // texts: colour with the text type
  static constexpr Uses kPointSteps{Colour::Point, false, true};     // points and marks
  static constexpr Uses kSolidSteps{Colour::Solid, false, false};    // solids 10, 11, 12, 14, 15
  static constexpr Uses kSolidWidSteps{Colour::Solid, false, true};  // solids 9 and 13

  // The common attribute steps: layer group and layer from `own`, then colour, line
  // type and width from `pen` as far as the kind uses them. `rgb` is a solid's
  // stored RGB colour.
  static void Attributes(TJGdata& g, const TJwwEntAttr& own, const TJwwEntAttr& pen, Integer rgb,
                         Uses uses, const Overrides& o) {
    g.S_LGrp(InLayerRange(o.a1) ? o.a1 : own.LGrp);
    g.S_Lay(InLayerRange(o.a2) ? o.a2 : own.Lay);
    switch (uses.colour) {
      case Colour::None:
        break;
      case Colour::Line:
        g.S_Col(Pick(o.a3, pen.Col), 0);
        break;
      case Colour::Point:
        g.S_PCol(Pick(o.a3, pen.Col), 0);
        break;
      case Colour::Solid:
        // A solid stored with colour 10 carries its own RGB value; an override of 10
        // replaces it with the caller's RGB value; any other override is a plain colour.
        if (o.a3 == kKeep) {
          if (pen.Col == kRgbColour)
            g.S_SCol(rgb);
          else
            g.S_Col(pen.Col, 0);
        } else if (o.a3 == kRgbColour) {
          g.S_SCol(o.a8);
        } else {
          g.S_Col(o.a3, 0);
        }
        break;
    }
    if (uses.ltp) g.S_Ltp(Pick(o.a4, pen.Ltp), 0);
    if (uses.wid) g.S_Wid(Pick(o.a5, pen.Wid));
  }

  // Text type, Mbs code and font of a text or a dimension's text. A text colour
  // override can only travel with a free size, so it writes type 0 with the stored
  // size whatever type the text had.
  static void TextSettings(TJGdata& g, const TJwwEntText& t, const Overrides& o) {
    if (o.a6 == kKeep)
      g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else
      g.S_Mjs(0, t.mw, t.mh, t.md, o.a6, 0);
    g.S_Mbs(Pick(o.a7, t.cc));
    g.S_Font(t.fo);
  }

  // The record at index i of a store, or nullptr when the index lies outside the
  // records in use (the drawing-order list is a public field a tool may have edited).
  template <class T>
  static const T* Record(const LargeArray<T>& store, Integer count, Integer i) {
    if (i < 0 || i >= count || static_cast<std::size_t>(i) >= store.size()) return nullptr;
    return &store[static_cast<std::size_t>(i)];
  }

  static const TJwwEntLine* LineAt(const TJGdata& g, Integer pos) {
    if (pos < 0 || pos >= g.EntN || static_cast<std::size_t>(pos) >= g.EntNo.size()) return nullptr;
    const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(pos)];
    if (e.yn != kLine) return nullptr;
    return Record(g.EntLine, g.EntLineN, e.no);
  }

  // Every kind but lines; block insertions and unknown kinds write nothing.
  static void EmitOther(TJGdata& g, const TJwwEntNo& e, const Overrides& o) {
    switch (e.yn) {
      case kCircle:
        g.S_EntCirc(e.no, o.a1, o.a2, o.a3, o.a4, o.a5);
        break;
      case kArc:
        g.S_EntArc(e.no, o.a1, o.a2, o.a3, o.a4, o.a5);
        break;
      case kText:
        g.S_EntText(e.no, o.a1, o.a2, o.a6, o.a7);
        break;
      case kPoint:
        g.S_EntPnt(e.no, o.a1, o.a2, o.a3, o.a5);
        break;
      case kMark:
        g.S_EntMark(e.no, o.a1, o.a2, o.a3, o.a5);
        break;
      case kDim:
        g.S_EntDim(e.no, o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7);
        break;
      case kSolid2:
        g.S_EntSld2(e.no, o.a1, o.a2, o.a3, o.a5, o.a8);
        break;
      case kSolid3:
        g.S_EntSld3(e.no, o.a1, o.a2, o.a3, o.a8);
        break;
      case kSolid4:
        g.S_EntSld4(e.no, o.a1, o.a2, o.a3, o.a8);
        break;
      case kSolidC:
        g.S_EntSldC(e.no, o.a1, o.a2, o.a3, o.a8);
        break;
      case kSolidE:
        g.S_EntSldE(e.no, o.a1, o.a2, o.a3, o.a5, o.a8);
        break;
      case kSolidO:
        g.S_EntSldO(e.no, o.a1, o.a2, o.a3, o.a8);
        break;
      case kSolidG:
        g.S_EntSldG(e.no, o.a1, o.a2, o.a3, o.a8);
        break;
      default:
        break;  // block insertions are never written; other kinds are skipped
    }
  }

  // Long runs can be stopped with Escape; the key is looked at every 100th entity.
  static bool StopAt(Integer pos) { return pos % 100 == 0 && EscapeDown(); }

  static void Prologue(TJGdata& g) {
    // Room for a line per entity and some attribute lines, so that a large
    // buffer is not moved over and over as it grows; only a help, the slots
    // still follow the growth rule. Room not taken costs no memory, so it is
    // measured generously: a segment's line takes about 32 bytes.
    const std::size_t n = static_cast<std::size_t>(std::max<Integer>(g.EntN, 0));
    constexpr std::size_t kLineBytes = 48;
    try {
      g.t_Mem.Reserve(n + n / 4, n * kLineBytes);
    } catch (...) {
    }
    if (g.Zusun) g.SendMem(string(lineforms::kZusun));
  }
  static void RestoreLayer(TJGdata& g) {
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
  }

  static void SolidAttributes(TJGdata& g, const TJwwEntAttr& att, Integer rgb, Uses uses,
                              Integer a1, Integer a2, Integer a3, Integer a5, Integer a8) {
    Attributes(g, att, att, rgb, uses, Overrides{a1, a2, a3, kKeep, a5, kKeep, kKeep, a8});
  }
};

// ---- One re-emitter per kind ----------------------------------------------------

void TJGdata::S_EntLine(Integer i, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5) {
  const TJwwEntLine* l = Emitting::Record(EntLine, EntLineN, i);
  if (!l) return;
  Emitting::Attributes(*this, l->att, l->att, 0, Emitting::kPenSteps,
                       {a1, a2, a3, a4, a5, kKeep, kKeep, 0});
  S_Attr(l->att.Attr);
  S_Line(l->x1, l->y1, l->x2, l->y2);
}

void TJGdata::S_EntLinep(Integer i, Integer p, Integer& c, Integer a1, Integer a2, Integer a3,
                         Integer a4, Integer a5) {
  const TJwwEntLine* l = Emitting::Record(EntLine, EntLineN, i);
  if (!l) return;
  Emitting::Attributes(*this, l->att, l->att, 0, Emitting::kPenSteps,
                       {a1, a2, a3, a4, a5, kKeep, kKeep, 0});
  if (l->CrvNo > 0 && l->CrvNo != c) {
    S_PLineStart();
    c = l->CrvNo;
  }
  S_Attr(l->att.Attr);
  S_Line(l->x1, l->y1, l->x2, l->y2);
  // The block stays open while the position after p holds a line of the same curve.
  const std::int64_t next = static_cast<std::int64_t>(p) + 1;
  const TJwwEntLine* n = (next >= 0 && next <= static_cast<std::int64_t>(EntN) - 1)
                             ? Emitting::LineAt(*this, static_cast<Integer>(next))
                             : nullptr;
  const bool open = n && c > 0 && n->CrvNo == c;
  if (!open && c > 0) {
    S_PLineEnd();
    c = 0;
  }
}

void TJGdata::S_EntCirc(Integer i, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5) {
  const TJwwEntCircle* e = Emitting::Record(EntCirc, EntCircN, i);
  if (!e) return;
  Emitting::Attributes(*this, e->att, e->att, 0, Emitting::kPenSteps,
                       {a1, a2, a3, a4, a5, kKeep, kKeep, 0});
  S_Attr(e->att.Attr);
  S_Circle(e->cx, e->cy, e->cr);
}

void TJGdata::S_EntArc(Integer i, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5) {
  const TJwwEntArc* e = Emitting::Record(EntArc, EntArcN, i);
  if (!e) return;
  Emitting::Attributes(*this, e->att, e->att, 0, Emitting::kPenSteps,
                       {a1, a2, a3, a4, a5, kKeep, kKeep, 0});
  S_Attr(e->att.Attr);
  S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka);
}

void TJGdata::S_EntText(Integer i, Integer a1, Integer a2, Integer a6, Integer a7) {
  const TJwwEntText* e = Emitting::Record(EntText, EntTextN, i);
  if (!e) return;
  const Emitting::Overrides o{a1, a2, kKeep, kKeep, kKeep, a6, a7, 0};
  Emitting::Attributes(*this, e->att, e->att, 0, Emitting::kTextSteps, o);
  Emitting::TextSettings(*this, *e, o);
  S_Attr(e->att.Attr);
  S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st);
}

void TJGdata::S_EntPnt(Integer i, Integer a1, Integer a2, Integer a3, Integer a5) {
  const TJwwEntPnt* e = Emitting::Record(EntPnt, EntPntN, i);
  if (!e) return;
  Emitting::Attributes(*this, e->att, e->att, 0, Emitting::kPointSteps,
                       {a1, a2, a3, kKeep, a5, kKeep, kKeep, 0});
  S_Attr(e->att.Attr);
  S_Ten(e->px, e->py);
}

void TJGdata::S_EntMark(Integer i, Integer a1, Integer a2, Integer a3, Integer a5) {
  const TJwwEntMark* e = Emitting::Record(EntMark, EntMarkN, i);
  if (!e) return;
  Emitting::Attributes(*this, e->att, e->att, 0, Emitting::kPointSteps,
                       {a1, a2, a3, kKeep, a5, kKeep, kKeep, 0});
  S_Attr(e->att.Attr);
  S_Mark(e->px, e->py, e->bai, e->ang, e->cod);
}

void TJGdata::S_EntDim(Integer i, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5,
                       Integer a6, Integer a7) {
  const TJwwEntDim* e = Emitting::Record(EntDim, EntDimN, i);
  if (!e) return;
  // Layer and flags belong to the dimension; the pen to its line; the text settings
  // to its text.
  const Emitting::Overrides o{a1, a2, a3, a4, a5, a6, a7, 0};
  Emitting::Attributes(*this, e->att, e->lin.att, 0, Emitting::kPenSteps, o);
  Emitting::TextSettings(*this, e->txt, o);
  S_Attr(e->att.Attr);
  S_Dim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x1, e->txt.y1, e->txt.x2, e->txt.y2,
        e->txt.st);
}

void TJGdata::S_EntSld2(Integer i, Integer a1, Integer a2, Integer a3, Integer a5, Integer a8) {
  const TJwwEntSld2* e = Emitting::Record(EntSld2, EntSld2N, i);
  if (!e) return;
  Emitting::SolidAttributes(*this, e->att, e->Color, Emitting::kSolidWidSteps, a1, a2, a3, a5, a8);
  S_Attr(e->att.Attr);
  S_Solid2(e->x1, e->y1, e->x2, e->y2);
}

void TJGdata::S_EntSld3(Integer i, Integer a1, Integer a2, Integer a3, Integer a8) {
  const TJwwEntSld3* e = Emitting::Record(EntSld3, EntSld3N, i);
  if (!e) return;
  Emitting::SolidAttributes(*this, e->att, e->Color, Emitting::kSolidSteps, a1, a2, a3, kKeep, a8);
  S_Attr(e->att.Attr);
  S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
}

void TJGdata::S_EntSld4(Integer i, Integer a1, Integer a2, Integer a3, Integer a8) {
  const TJwwEntSld4* e = Emitting::Record(EntSld4, EntSld4N, i);
  if (!e) return;
  Emitting::SolidAttributes(*this, e->att, e->Color, Emitting::kSolidSteps, a1, a2, a3, kKeep, a8);
  S_Attr(e->att.Attr);
  S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4);
}

void TJGdata::S_EntSldC(Integer i, Integer a1, Integer a2, Integer a3, Integer a8) {
  const TJwwEntSldC* e = Emitting::Record(EntSldC, EntSldCN, i);
  if (!e) return;
  Emitting::SolidAttributes(*this, e->att, e->Color, Emitting::kSolidSteps, a1, a2, a3, kKeep, a8);
  S_Attr(e->att.Attr);
  S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::S_EntSldE(Integer i, Integer a1, Integer a2, Integer a3, Integer a5, Integer a8) {
  const TJwwEntSldC* e = Emitting::Record(EntSldE, EntSldEN, i);
  if (!e) return;
  Emitting::SolidAttributes(*this, e->att, e->Color, Emitting::kSolidWidSteps, a1, a2, a3, a5, a8);
  S_Attr(e->att.Attr);
  S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::S_EntSldO(Integer i, Integer a1, Integer a2, Integer a3, Integer a8) {
  const TJwwEntSldD* e = Emitting::Record(EntSldO, EntSldON, i);
  if (!e) return;
  Emitting::SolidAttributes(*this, e->att, e->Color, Emitting::kSolidSteps, a1, a2, a3, kKeep, a8);
  S_Attr(e->att.Attr);
  S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

void TJGdata::S_EntSldG(Integer i, Integer a1, Integer a2, Integer a3, Integer a8) {
  const TJwwEntSldD* e = Emitting::Record(EntSldG, EntSldGN, i);
  if (!e) return;
  Emitting::SolidAttributes(*this, e->att, e->Color, Emitting::kSolidSteps, a1, a2, a3, kKeep, a8);
  S_Attr(e->att.Attr);
  S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

// ---- The two public runs -----------------------------------------------------------

void TJGdata::S_EntAll(Integer a1, Integer a2, Integer a3, Integer a4, Integer a5, Integer a6,
                       Integer a7, Integer a8) {
  const Emitting::Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  Emitting::Prologue(*this);
  const Integer n = std::min<Integer>(EntN, static_cast<Integer>(EntNo.size()));
  for (Integer i = 0; i < EntN; ++i) {
    if (Emitting::StopAt(i)) {
      StopJwwGaibu();
      break;
    }
    if (i >= n) continue;
    const TJwwEntNo& e = EntNo[static_cast<std::size_t>(i)];
    if (e.yn == kLine)
      S_EntLine(e.no, a1, a2, a3, a4, a5);
    else
      Emitting::EmitOther(*this, e, o);
  }
  Emitting::RestoreLayer(*this);
}

// Lines that were read inside a polyline block are written again as one block per
// curve number, after everything else. The curve lines are gathered in one pass and
// bucketed by curve number, keeping drawing order within a curve, so the second pass
// costs time in proportion to the drawing rather than curves times entities.
void TJGdata::S_EntAllp(Integer a1, Integer a2, Integer a3, Integer a4, Integer a5, Integer a6,
                        Integer a7, Integer a8) {
  const Emitting::Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  Emitting::Prologue(*this);
  const Integer n = std::min<Integer>(EntN, static_cast<Integer>(EntNo.size()));

  // (curve number, drawing-order position) of every curve line, in drawing order.
  std::vector<std::pair<Integer, Integer>> curve;
  // Room for every line up front: a large drawing's list is then neither copied
  // as it grows nor left with twice its size in fresh memory.
  curve.reserve(static_cast<std::size_t>(std::max<Integer>(std::min(EntLineN, n), 0)));
  Integer m = 0;
  bool stop = false;
  for (Integer i = 0; i < EntN; ++i) {
    if (Emitting::StopAt(i)) {
      stop = true;
      break;
    }
    if (i >= n) continue;
    const TJwwEntNo& e = EntNo[static_cast<std::size_t>(i)];
    if (e.yn != kLine) {
      Emitting::EmitOther(*this, e, o);
      continue;
    }
    const TJwwEntLine* l = Emitting::Record(EntLine, EntLineN, e.no);
    if (!l) continue;
    if (l->CrvNo <= 0) {
      Integer open = 0;
      S_EntLinep(e.no, i, open, a1, a2, a3, a4, a5);
    } else {
      curve.emplace_back(l->CrvNo, i);
      m = std::max(m, l->CrvNo);
    }
  }

  if (!stop && m > 0) {
    // Order the curve lines by curve number, drawing order within each curve: a
    // counting sort while the numbers are dense (as the reader numbers them), a
    // comparison sort for sparse numbers a tool may have set by hand.
    std::vector<std::pair<Integer, Integer>> sorted;
    if (static_cast<std::size_t>(m) <= curve.size() * 2 + 1024) {
      std::vector<std::size_t> start(static_cast<std::size_t>(m) + 2, 0);
      for (const auto& cp : curve) ++start[static_cast<std::size_t>(cp.first) + 1];
      for (std::size_t j = 1; j < start.size(); ++j) start[j] += start[j - 1];
      sorted.resize(curve.size());
      for (const auto& cp : curve) sorted[start[static_cast<std::size_t>(cp.first)]++] = cp;
    } else {
      sorted = std::move(curve);
      std::sort(sorted.begin(), sorted.end());
    }
    // Walk the curve numbers 1..m with one Escape query per number, also for numbers
    // no line carries. Each line gets the position just before its curve's next line,
    // or one past the end, so the block closes after the curve's last line.
    std::size_t t = 0;
    for (std::int64_t j = 1; j <= m; ++j) {
      if (EscapeDown()) {
        stop = true;
        break;
      }
      Integer open = 0;
      for (; t < sorted.size() && sorted[t].first == j; ++t) {
        const bool more = t + 1 < sorted.size() && sorted[t + 1].first == j;
        const Integer p = more ? sorted[t + 1].second - 1 : EntN + 1;
        const Integer no = EntNo[static_cast<std::size_t>(sorted[t].second)].no;
        S_EntLinep(no, p, open, a1, a2, a3, a4, a5);
      }
    }
  }

  if (stop) StopJwwGaibu();
  Emitting::RestoreLayer(*this);
}
