// Re-emitting the entity store: every loaded or built entity goes back to the host
// as drawing commands, with chosen attributes replaced by the caller's overrides.
// All lines pass through the ordinary commands, so change suppression keeps the
// attribute lines down to where consecutive entities differ.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/exchange/CommandBufferWriting.h"
#include "src/exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwTransform.h"
#include "src/exchange/LineForms.h"
#include "src/exchange/Slots.h"

namespace jww {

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
  // The caller's eight overrides, in one place for the shared attribute steps;
  // each kind reads those its steps name.
  struct Overrides {
    Integer a1, a2, a3, a4, a5, a6, a7, a8;
  };
  using Steps = entitykinds::Steps;

  // The common attribute steps: layer group and layer from `own`, then colour, line
  // type and width from `pen` as far as the kind's steps name them. `rgb` is a
  // solid's stored RGB colour.
  static void Attributes(TJGdata& g, const TJwwEntAttr& own, const TJwwEntAttr& pen, Integer rgb,
                         Steps steps, const Overrides& o) {
    g.S_LGrp(InLayerRange(o.a1) ? o.a1 : own.LGrp);
    g.S_Lay(InLayerRange(o.a2) ? o.a2 : own.Lay);
    switch (steps.colour) {
      case Steps::Colour::None:
        break;
      case Steps::Colour::Line:
        g.S_Col(Pick(o.a3, pen.Col), 0);
        break;
      case Steps::Colour::Point:
        g.S_PCol(Pick(o.a3, pen.Col), 0);
        break;
      case Steps::Colour::Solid:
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
    if (steps.ltp) g.S_Ltp(Pick(o.a4, pen.Ltp), 0);
    if (steps.wid) g.S_Wid(Pick(o.a5, pen.Wid));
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

  static const TJwwEntLine* LineAt(const TJGdata& g, Integer pos) {
    const TJwwEntNo* e = slots::At(g.EntNo, g.EntN, pos);
    if (!e || e->yn != kLine) return nullptr;
    return slots::At(g.EntLine, g.EntLineN, e->no);
  }

  // The pen of a record: its own attributes, a dimension's those of its line.
  template <class T>
  static const TJwwEntAttr& Pen(const T& e) {
    if constexpr (std::is_same_v<T, TJwwEntDim>)
      return e.lin.att;
    else
      return e.att;
  }
  // A solid's stored RGB colour; 0 for every other record.
  template <class T>
  static Integer Rgb(const T& e) {
    if constexpr (requires { e.Color; })
      return e.Color;
    else
      return 0;
  }

  // The drawing command of each kind, with the stored geometry; kinds 12 and
  // 13, and 14 and 15, share a record but not a command, and block insertions
  // are never written.
  template <EntKind K, class T>
  static void Draw(TJGdata& g, const T& e) {
    if constexpr (K == kLine)
      g.S_Line(e.x1, e.y1, e.x2, e.y2);
    else if constexpr (K == kCircle)
      g.S_Circle(e.cx, e.cy, e.cr);
    else if constexpr (K == kArc)
      g.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
    else if constexpr (K == kText)
      g.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
    else if constexpr (K == kPoint)
      g.S_Ten(e.px, e.py);
    else if constexpr (K == kMark)
      g.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
    else if constexpr (K == kDim)
      g.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2,
              e.txt.st);
    else if constexpr (K == kSolid2)
      g.S_Solid2(e.x1, e.y1, e.x2, e.y2);
    else if constexpr (K == kSolid3)
      g.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
    else if constexpr (K == kSolid4)
      g.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
    else if constexpr (K == kSolidC)
      g.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
    else if constexpr (K == kSolidE)
      g.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
    else if constexpr (K == kSolidO)
      g.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
    else if constexpr (K == kSolidG)
      g.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
  }

  // Re-emitting one entity of kind k (null: no record in use, nothing written):
  // the attribute steps of its kind, the text settings of a text or a
  // dimension, its flags, and its drawing command. A dimension's layer and
  // flags are its own, its pen its line's, its text settings its text's.
  // While a transform is in force the record's image is sent instead; a
  // two-point solid turned off the axes goes as the four-point solid of its
  // corners.
  template <class Kind>
  static void Emit(TJGdata& g, Kind k, const typename Kind::Record* e, const Overrides& o) {
    using T = typename Kind::Record;
    if (!e || !k.steps.written) return;
    const Transform* t = g.w_Through;
    if (!t) return Send(g, k, *e, o);
    if constexpr (std::is_same_v<T, TJwwEntSld2>) {
      if (!t->KeepsAxes()) {
        const TJwwEntSld4 corners = t->Corners(*e);
        entitykinds::With(kSolid4, [&](auto four) {
          if constexpr (std::is_same_v<typename decltype(four)::Record, TJwwEntSld4>)
            Send(g, four, corners, o);
        });
        return;
      }
    }
    Send(g, k, t->Apply(*e), o);
  }
  template <class Kind>
  static void Send(TJGdata& g, Kind k, const typename Kind::Record& e, const Overrides& o) {
    using T = typename Kind::Record;
    Attributes(g, e.att, Pen(e), Rgb(e), k.steps, o);
    if constexpr (std::is_same_v<T, TJwwEntText>) TextSettings(g, e, o);
    if constexpr (std::is_same_v<T, TJwwEntDim>) TextSettings(g, e.txt, o);
    g.S_Attr(e.att.Attr);
    Draw<Kind::kKind>(g, e);
  }

  // The entity a drawing-order entry names; unknown kinds write nothing.
  static void EmitEntry(TJGdata& g, const TJwwEntNo& e, const Overrides& o) {
    entitykinds::With(e.yn, [&](auto k) { Emit(g, k, slots::At(k.Array(g), k.Count(g), e.no), o); });
  }

  // A line at drawing-order position p within S_EntAllp's polyline blocks,
  // with the open curve number c, which it reads and updates: "pl" before the
  // first line of a curve, "#" after its last.
  static void LineInBlock(TJGdata& g, const TJwwEntLine& l, Integer p, Integer& c,
                          const Overrides& o) {
    Attributes(g, l.att, l.att, 0, entitykinds::kPen, o);
    if (l.CrvNo > 0 && l.CrvNo != c) {
      g.S_PLineStart();
      c = l.CrvNo;
    }
    g.S_Attr(l.att.Attr);
    const TJwwEntLine drawn = g.w_Through ? g.w_Through->Apply(l) : l;
    g.S_Line(drawn.x1, drawn.y1, drawn.x2, drawn.y2);
    // The block stays open while the position after p holds a line of the same curve.
    const std::int64_t next = static_cast<std::int64_t>(p) + 1;
    const TJwwEntLine* n = (next >= 0 && next <= static_cast<std::int64_t>(g.EntN) - 1)
                               ? LineAt(g, static_cast<Integer>(next))
                               : nullptr;
    const bool open = n && c > 0 && n->CrvNo == c;
    if (!open && c > 0) {
      g.S_PLineEnd();
      c = 0;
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
      detail::CommandBufferWriting::Reserve(g.t_Mem, n + n / 4, n * kLineBytes);
    } catch (...) {
    }
    if (g.Zusun) g.SendMem(string(lineforms::kZusun));
  }
  static void RestoreLayer(TJGdata& g) {
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
  }
};

// ---- The two public runs -----------------------------------------------------------

void TJGdata::S_EntAll(Integer a1, Integer a2, Integer a3, Integer a4, Integer a5, Integer a6,
                       Integer a7, Integer a8) {
  const Emitting::Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  Emitting::Prologue(*this);
  // The positions in use: a count set by hand beyond the array names no more.
  const Integer n = static_cast<Integer>(slots::InUse(EntNo, EntN));
  for (Integer i = 0; i < n; ++i) {
    if (Emitting::StopAt(i)) {
      StopJwwGaibu();
      break;
    }
    Emitting::EmitEntry(*this, EntNo[static_cast<std::size_t>(i)], o);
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
  const Integer n = static_cast<Integer>(slots::InUse(EntNo, EntN));

  // (curve number, drawing-order position) of every curve line, in drawing order.
  std::vector<std::pair<Integer, Integer>> curve;
  // Room for every line up front: a large drawing's list is then neither copied
  // as it grows nor left with twice its size in fresh memory.
  curve.reserve(static_cast<std::size_t>(std::max<Integer>(std::min(EntLineN, n), 0)));
  Integer m = 0;
  bool stop = false;
  for (Integer i = 0; i < n; ++i) {
    if (Emitting::StopAt(i)) {
      stop = true;
      break;
    }
    const TJwwEntNo& e = EntNo[static_cast<std::size_t>(i)];
    if (e.yn != kLine) {
      Emitting::EmitEntry(*this, e, o);
      continue;
    }
    const TJwwEntLine* l = slots::At(EntLine, EntLineN, e.no);
    if (!l) continue;
    if (l->CrvNo <= 0) {
      Integer open = 0;
      Emitting::LineInBlock(*this, *l, i, open, o);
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
        if (const TJwwEntLine* l = slots::At(EntLine, EntLineN, no))
          Emitting::LineInBlock(*this, *l, p, open, o);
      }
    }
  }

  if (stop) StopJwwGaibu();
  Emitting::RestoreLayer(*this);
}

// ---- Through a transform ---------------------------------------------------------

namespace detail {

// The two runs with the transform in force for their length only.
struct Reemission {
  template <class Run>
  static void Through(TJGdata& g, const Transform& t, Run run) {
    struct InForce {
      TJGdata& g;
      ~InForce() { g.w_Through = nullptr; }
    } in_force{g};
    g.w_Through = &t;
    run();
  }
};

}  // namespace detail

void S_EntAll(TJGdata& jg, const Transform& t, Integer a1, Integer a2, Integer a3, Integer a4,
              Integer a5, Integer a6, Integer a7, Integer a8) {
  detail::Reemission::Through(jg, t, [&] { jg.S_EntAll(a1, a2, a3, a4, a5, a6, a7, a8); });
}

void S_EntAllp(TJGdata& jg, const Transform& t, Integer a1, Integer a2, Integer a3, Integer a4,
               Integer a5, Integer a6, Integer a7, Integer a8) {
  detail::Reemission::Through(jg, t, [&] { jg.S_EntAllp(a1, a2, a3, a4, a5, a6, a7, a8); });
}

}  // namespace jww
