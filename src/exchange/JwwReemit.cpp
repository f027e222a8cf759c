// Re-emitting the entity store: every loaded or built entity goes back to the host
// as drawing commands, with chosen attributes replaced by the caller's overrides.
// All lines pass through the ordinary commands, so change suppression keeps the
// attribute lines down to where consecutive entities differ.
#include <algorithm>
#include <compare>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/exchange/CommandBufferWriting.h"
#include "src/exchange/EntityKinds.h"
#include "src/exchange/GeometryRules.h"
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
  // The caller's eight overrides (a1 to a8, in this order), in one place for
  // the shared attribute steps; each kind reads those its steps name.
  struct Overrides {
    Integer layerGroup, layer;  // outside 0 to 15: the entity's own
    Integer colour;             // a solid's 10: the RGB value solidRgb
    Integer lineType, width, textColour, mbs;
    Integer solidRgb;
  };
  using Steps = entitykinds::Steps;

  // The common attribute steps: layer group and layer from `own`, then colour, line
  // type and width from `pen` as far as the kind's steps name them. `rgb` is a
  // solid's stored RGB colour.
  static void Attributes(TJGdata& g, const TJwwEntAttr& own, const TJwwEntAttr& pen, Integer rgb,
                         Steps steps, const Overrides& o) {
    g.S_LGrp(InLayerRange(o.layerGroup) ? o.layerGroup : own.LGrp);
    g.S_Lay(InLayerRange(o.layer) ? o.layer : own.Lay);
    switch (steps.colour) {
      case Steps::Colour::None:
        break;
      case Steps::Colour::Line:
        g.S_Col(Pick(o.colour, pen.Col), 0);
        break;
      case Steps::Colour::Point:
        g.S_PCol(Pick(o.colour, pen.Col), 0);
        break;
      case Steps::Colour::Solid:
        // A solid stored with colour 10 carries its own RGB value; an override of 10
        // replaces it with the caller's RGB value; any other override is a plain colour.
        if (o.colour == kKeep) {
          if (pen.Col == kRgbColour)
            g.S_SCol(rgb);
          else
            g.S_Col(pen.Col, 0);
        } else if (o.colour == kRgbColour) {
          g.S_SCol(o.solidRgb);
        } else {
          g.S_Col(o.colour, 0);
        }
        break;
    }
    if (steps.ltp) g.S_Ltp(Pick(o.lineType, pen.Ltp), 0);
    if (steps.wid) g.S_Wid(Pick(o.width, pen.Wid));
  }

  // Text type, Mbs code and font of a text or a dimension's text. A text colour
  // override can only travel with a free size, so it writes type 0 with the stored
  // size whatever type the text had.
  static void TextSettings(TJGdata& g, const TJwwEntText& t, const Overrides& o) {
    if (o.textColour == kKeep)
      g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else
      g.S_Mjs(0, t.mw, t.mh, t.md, o.textColour, 0);
    g.S_Mbs(Pick(o.mbs, t.cc));
    g.S_Font(t.fo);
  }
  // Whether a text's size went out with its settings: a free size (type 0,
  // which a colour override always writes) that is no finite number has no
  // line, and the text would come out in the size of the text before it.
  static bool SizeWritten(const TJwwEntText& t, const Overrides& o) {
    const bool freeSize = o.textColour != kKeep || t.cn == 0;
    return !freeSize || geometry::AllFinite({t.mw, t.mh, t.md});
  }

  // The pen of a record: its own attributes, a dimension's those of its line.
  template <class T>
  static const TJwwEntAttr& Pen(const T& e) {
    if constexpr (std::is_same_v<T, TJwwEntDim>)
      return e.lin.att;
    else
      return e.att;
  }
  // The text of a record: a text itself, a dimension's; null for other kinds.
  template <class T>
  static const TJwwEntText* TextOf(const T& e) {
    if constexpr (std::is_same_v<T, TJwwEntText>)
      return &e;
    else if constexpr (std::is_same_v<T, TJwwEntDim>)
      return &e.txt;
    else
      return nullptr;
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
  // corners. A kind that is never written (block insertions) is counted for
  // NotReemitted.
  template <class Kind>
  static void Emit(TJGdata& g, Kind k, const typename Kind::Record* e, const Overrides& o) {
    using T = typename Kind::Record;
    if (!e) return;
    if (!k.steps.written) {
      ++g.lastNotReemitted_;
      return;
    }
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
    Attributes(g, e.att, Pen(e), Rgb(e), k.steps, o);
    const TJwwEntText* text = TextOf(e);
    if (text) TextSettings(g, *text, o);
    g.S_Attr(e.att.Attr);
    if (text && !SizeWritten(*text, o)) return;
    Draw<Kind::kKind>(g, e);
  }

  // The entity a drawing-order entry names; unknown kinds write nothing.
  static void EmitEntry(TJGdata& g, const TJwwEntNo& e, const Overrides& o) {
    entitykinds::With(e.yn, [&](auto k) { Emit(g, k, slots::At(k.Array(g), k.Count(g), e.no), o); });
  }

  // A line within S_EntAllp's polyline blocks, with the open curve number c,
  // which it reads and updates: "pl" before the first line of a curve, "#"
  // after its last (when the curve does not go on after it). A lone line
  // (curve 0 or below) opens no block.
  static void LineInBlock(TJGdata& g, const TJwwEntLine& l, bool curveGoesOn, Integer& c,
                          const Overrides& o) {
    Attributes(g, l.att, l.att, 0, entitykinds::kPen, o);
    if (l.CrvNo > 0 && l.CrvNo != c) {
      g.S_PLineStart();
      c = l.CrvNo;
    }
    g.S_Attr(l.att.Attr);
    const TJwwEntLine drawn = g.w_Through ? g.w_Through->Apply(l) : l;
    g.S_Line(drawn.x1, drawn.y1, drawn.x2, drawn.y2);
    if (!curveGoesOn && c > 0) {
      g.S_PLineEnd();
      c = 0;
    }
  }

  // A line of a curve (CrvNo above 0) at its drawing-order position.
  struct CurveLine {
    Integer curve, position;
    auto operator<=>(const CurveLine&) const = default;
  };

  // S_EntAllp's first pass: every entity but the curves' lines written in
  // drawing order, those gathered (with the largest curve number, m). False
  // when Escape stopped it.
  static bool AllButCurves(TJGdata& g, Integer n, const Overrides& o,
                           std::vector<CurveLine>& curves, Integer& m) {
    // Room for every line up front: a large drawing's list is then neither
    // copied as it grows nor left with twice its size in fresh memory.
    curves.reserve(static_cast<std::size_t>(std::max<Integer>(std::min(g.EntLineN, n), 0)));
    for (Integer i = 0; i < n; ++i) {
      if (StopAt(i)) return false;
      const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(i)];
      if (e.yn != kLine) {
        EmitEntry(g, e, o);
        continue;
      }
      const TJwwEntLine* l = slots::At(g.EntLine, g.EntLineN, e.no);
      if (!l) continue;
      if (l->CrvNo <= 0) {
        Integer open = 0;
        LineInBlock(g, *l, false, open, o);
      } else {
        curves.push_back({l->CrvNo, i});
        m = std::max(m, l->CrvNo);
      }
    }
    return true;
  }

  // The curves' lines ordered by curve number, drawing order within each
  // curve: a counting sort while the numbers are dense (as the reader numbers
  // them), a comparison sort for sparse numbers a tool may have set by hand.
  static std::vector<CurveLine> ByCurve(std::vector<CurveLine> curves, Integer m) {
    if (static_cast<std::size_t>(m) > curves.size() * 2 + 1024) {
      std::sort(curves.begin(), curves.end());
      return curves;
    }
    std::vector<std::size_t> start(static_cast<std::size_t>(m) + 2, 0);
    for (const CurveLine& c : curves) ++start[static_cast<std::size_t>(c.curve) + 1];
    for (std::size_t j = 1; j < start.size(); ++j) start[j] += start[j - 1];
    std::vector<CurveLine> sorted(curves.size());
    for (const CurveLine& c : curves) sorted[start[static_cast<std::size_t>(c.curve)]++] = c;
    return sorted;
  }

  // S_EntAllp's second pass: one block per curve number 1 to m, with one
  // Escape query per number, also for numbers no line carries. False when
  // Escape stopped it.
  static bool CurveBlocks(TJGdata& g, const std::vector<CurveLine>& sorted, Integer m,
                          const Overrides& o) {
    std::size_t t = 0;
    for (std::int64_t j = 1; j <= m; ++j) {
      if (EscapeDown()) return false;
      Integer open = 0;
      for (; t < sorted.size() && sorted[t].curve == j; ++t) {
        const bool more = t + 1 < sorted.size() && sorted[t + 1].curve == j;
        const Integer no = g.EntNo[static_cast<std::size_t>(sorted[t].position)].no;
        if (const TJwwEntLine* l = slots::At(g.EntLine, g.EntLineN, no))
          LineInBlock(g, *l, more, open, o);
      }
    }
    return true;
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
    g.lastNotReemitted_ = 0;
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
  std::vector<Emitting::CurveLine> curves;
  Integer m = 0;
  const bool whole =
      Emitting::AllButCurves(*this, n, o, curves, m) &&
      (m == 0 || Emitting::CurveBlocks(*this, Emitting::ByCurve(std::move(curves), m), m, o));
  if (!whole) StopJwwGaibu();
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
