// Reading the exchange file: the line loop, the effect of the row that takes a
// line, and the header, layer, attribute and reader-state keys.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "src/exchange/EntityKinds.h"
#include "src/exchange/JwwProgramAccess.h"
#include "src/exchange/JwwReadRows.h"
#include "src/exchange/LineForms.h"
#include "src/exchange/LineGrammar.h"
#include "src/exchange/QuickLine.h"
#include "src/platform/LargeBlocks.h"
#include "src/platform/Platform.h"

namespace jww {

namespace {

using jwwread::Tokens;

Double R(const Tokens& t, Integer k) { return StrToRealZ(t[k]); }
Integer I(const Tokens& t, Integer k) { return StrToIntZ(t[k]); }

// Token 0 without its first k characters.
std::u16string_view Rest(const Tokens& t, std::size_t k) {
  const std::u16string_view t0 = t[0];
  return k >= t0.size() ? std::u16string_view() : t0.substr(k);
}

// The layer group or layer of "lg" and "ly": the character at index 2 of token 0
// as one hexadecimal digit; anything else gives 0.
Integer HexDigitAt2(std::u16string_view t0) {
  if (t0.size() < 3) return 0;
  const char16_t c = t0[2];
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return 0;
}

// The Mbs code of "cc": the character at index 2 as a decimal digit 0 to 8, else 0.
Integer MbsDigitAt2(std::u16string_view t0) {
  if (t0.size() < 3) return 0;
  const char16_t c = t0[2];
  return (c >= u'0' && c <= u'8') ? c - u'0' : 0;
}

// The first line of a key gives the host's current value; later ones do not.
template <class T>
void TakeCur(Boolean& flag, T& cur, T value) {
  if (!flag) return;
  cur = value;
  flag = false;
}

// The slot of a layer group, or -1. Commands and builders may leave any value in
// the working layer group or layer before a second file is read, so the tables are
// indexed only for a valid one.
std::ptrdiff_t GroupSlot(Integer grp, std::size_t size) {
  if (grp < 0 || grp > 15 || static_cast<std::size_t>(grp) >= size) return -1;
  return grp;
}

// The slot of a layer (group × 16 + layer), or -1 unless both are valid.
std::ptrdiff_t LayerSlot(Integer grp, Integer lay, std::size_t size) {
  if (grp < 0 || grp > 15 || lay < 0 || lay > 15) return -1;
  const std::size_t i = static_cast<std::size_t>(grp) * 16 + static_cast<std::size_t>(lay);
  return i < size ? static_cast<std::ptrdiff_t>(i) : -1;
}

// A layer-group or layer name: the rest of token 0 after its key, then every
// further token behind one blank each.
string LayerNameOf(const Tokens& t) {
  string name(Rest(t, lineforms::kLGrpNameKey.size()));
  for (Integer k = 1; k < t.n(); ++k) {
    name += u' ';
    name += t[k];
  }
  return name;
}

linegrammar::LineSeen SegmentFromBytes(std::string_view bytes) {
  return {false, true, 4, {}, &linegrammar::SegmentRow(), {}, bytes};
}

linegrammar::LineSeen BlankLine(std::string_view bytes) {
  return {true, false, 1, {}, nullptr, {}, bytes};
}

}  // namespace

Boolean TJGdata::OpenTempFile(const string& fn) { return Reading::Load(*this, fn, nullptr); }

bool TJGdata::Reading::Load(TJGdata& g, const string& fn, linegrammar::LineObserver* seen) {
  g.MojiCode = false;
  g.fileFailure_ = {};
  try {
    // The file's bytes are held once and each line is decoded into one reused
    // text, so a large drawing costs its bytes and its entities, not a list of lines.
    platform::TextFileReader file;
    if (file.Open(fn)) ReadLines(g, file, seen);
    // A file that could not be read to its end counts as not read: the host's
    // drawing is never taken for less than it is.
    if (file.Failure().fault != jww::FileFault::None) g.fileFailure_ = file.Failure();
  } catch (...) {
    g.fileFailure_ = platform::OutOfMemory(jww::FileFault::CannotRead);  // for the file's bytes
  }
  return g.Succeeded(fn);
}

bool TJGdata::Reading::LoadBytes(TJGdata& g, std::string bytes, linegrammar::LineObserver* seen) {
  g.MojiCode = false;
  g.fileFailure_ = {};
  try {
    platform::TextFileReader file;
    if (file.OpenBytes(std::move(bytes)))
      ReadLines(g, file, seen);
    else
      g.fileFailure_ = file.Failure();
  } catch (...) {
    g.fileFailure_ = platform::OutOfMemory(jww::FileFault::CannotRead);
  }
  return g.Succeeded(u"");
}

void TJGdata::Reading::ReadLines(TJGdata& g, platform::TextFileReader& file,
                                 linegrammar::LineObserver* seen) {
  try {
    if (file.Encoding() == platform::TextEncoding::Utf8) g.MojiCode = true;
    if (seen) seen->Opened(file.Encoding());
    platform::LineBytes* const bytes = file.Bytes();
    if (!bytes) {
      std::u16string_view line;
      while (file.NextLine(line)) Line(g, line, seen);
      return;
    }
    MakeRoom(g, *bytes);
    // Most lines of a drawing are segments in plain ASCII: they are read from
    // their bytes; every other line is decoded and cut.
    std::array<Double, 4> v;
    std::string_view line;
    for (;;) {
      if (const std::size_t taken = quickline::Read(bytes->Ahead(), bytes->AheadIsAll(), v)) {
        if (!seen || seen->Carries(linegrammar::SegmentRow()))
          SegmentOf(g, v[0], v[1], v[2], v[3]);
        if (seen) seen->Seen(SegmentFromBytes(bytes->Ahead().substr(0, taken)));
        bytes->Skip(taken);
        continue;
      }
      if (!bytes->NextLine(line)) break;
      Line(g, file.DecodeLine(line), seen, line);
    }
  } catch (...) {
    // Out of memory on a huge file: what was read so far stays, nothing escapes,
    // and the file counts as not read.
    g.fileFailure_ = platform::OutOfMemory(jww::FileFault::CannotRead);
  }
}

void TJGdata::Reading::MakeRoom(TJGdata& g, const platform::LineBytes& file) {
  // Room for an entity per line in the drawing order and in the segments, the
  // kind most lines hold, so that they are not copied over and over as they
  // grow. Slots still follow the growth rule; only the capacity is set here.
  // Every entity line holds at least six bytes with its break, which bounds
  // the room for a file of nothing but line breaks. The room is only a help:
  // where there is none to be had, the arrays grow as they go.
  const std::size_t room = std::min(file.LinesLeftBound(), file.BytesLeft() / 6 + 1);
  try {
    g.EntNo.reserve(static_cast<std::size_t>(g.EntN) + room);
    g.EntLine.reserve(static_cast<std::size_t>(g.EntLineN) + room);
    // Every other kind of a large drawing starts with a large block's room,
    // so that its first growth steps are neither copied nor taken in small
    // pages, a fault per 4 KiB.
    if (file.BytesLeft() >= platform::kLargeBlockFrom) {
      entitykinds::ForEach([&g, room](auto k) {
        if constexpr (k.kKind != kLine) {
          auto& a = k.Array(g);
          using T = typename decltype(k)::Record;
          a.reserve(a.size() + std::min(room, platform::kLargeBlockFrom / sizeof(T)));
        }
      });
    }
  } catch (...) {
  }
}

bool detail::ProgramAccess::OpenTempFileSeen(TJGdata& g, const string& fn,
                                          linegrammar::LineObserver& seen) {
  return TJGdata::Reading::Load(g, fn, &seen);
}

bool detail::ProgramAccess::LoadTempBytes(TJGdata& g, std::string bytes,
                                       linegrammar::LineObserver* seen) {
  return TJGdata::Reading::LoadBytes(g, std::move(bytes), seen);
}

void TJGdata::ReadTempLine(std::u16string_view line) { Reading::Line(*this, line, nullptr); }

void TJGdata::Reading::Line(TJGdata& g, std::u16string_view line, linegrammar::LineObserver* seen,
                            std::string_view bytes) {
  // One buffer for the tokens of every line, so that reading a large file does not
  // allocate per token.
  thread_local Tokens tokens;
  tokens.Cut(line);
  if (tokens.Blank()) {
    if (seen) seen->Seen(BlankLine(bytes));
    return;
  }
  const linegrammar::Row* row = linegrammar::Match(tokens[0], tokens.n());
  if (row && (!seen || seen->Carries(*row))) Carry(*row, g, tokens);
  if (seen) seen->Seen({false, false, tokens.n(), tokens[0], row, line, bytes});
}

void TJGdata::Reading::Carry(const linegrammar::Row& row, TJGdata& g, const Tokens& t) {
  using Operation = void (*)(TJGdata&, const Tokens&);
  static constexpr Operation kOperations[] = {
#define JWW_EFFECT_OPERATION(name) &Reading::name,
      JWW_ROW_EFFECTS(JWW_EFFECT_OPERATION)
#undef JWW_EFFECT_OPERATION
  };
  kOperations[static_cast<std::size_t>(row.effect)](g, t);
}

// ---- Header keys: only the fields they name change.

void TJGdata::Reading::File(TJGdata& g, const Tokens& t) {
  g.ZumenFile = string(Rest(t, lineforms::kFileKey.size()));
}

void TJGdata::Reading::Jikukaku(TJGdata& g, const Tokens& t) { g.Jikukaku = R(t, 1); }

void TJGdata::Reading::LGrpScale(TJGdata& g, const Tokens& t) {
  for (Integer k = 0; k < 16; ++k) g.LGrpScale[static_cast<std::size_t>(k)] = R(t, k + 1);
}

void TJGdata::Reading::SheetSize(TJGdata& g, const Tokens& t) {
  g.ZumenXsize = R(t, 1);
  g.ZumenYsize = R(t, 2);
}

void TJGdata::Reading::MojiWidth(TJGdata& g, const Tokens& t) {
  for (Integer k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].MjsW = R(t, k);
}

void TJGdata::Reading::MojiHeight(TJGdata& g, const Tokens& t) {
  for (Integer k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].MjsH = R(t, k);
}

void TJGdata::Reading::MojiDepth(TJGdata& g, const Tokens& t) {
  for (Integer k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].MjsD = R(t, k);
}

void TJGdata::Reading::MojiColour(TJGdata& g, const Tokens& t) {
  for (Integer k = 1; k <= 10; ++k) g.Mojisyu[static_cast<std::size_t>(k)].MjsC = I(t, k);
}

void TJGdata::Reading::Zusun(TJGdata& g, const Tokens&) { g.Zusun = true; }

void TJGdata::Reading::Area(TJGdata& g, const Tokens& t) {
  g.AreaX1 = R(t, 1);
  g.AreaY1 = R(t, 2);
  g.AreaX2 = R(t, 3);
  g.AreaY2 = R(t, 4);
}

void TJGdata::Reading::RgbTable(TJGdata& g, const Tokens& t) {
  // The table holds 356 colours; values after the 356th are ignored.
  const Integer last = static_cast<Integer>(g.RGB.size()) - 1;
  for (Integer k = 1; k < t.n() && k <= last; ++k) g.RGB[static_cast<std::size_t>(k)] = I(t, k);
}

// ---- Layer names, layer group and layer.

void TJGdata::Reading::LGrpName(TJGdata& g, const Tokens& t) {
  const std::ptrdiff_t i = GroupSlot(g.w_LGrp, g.LGrpName.size());
  if (i >= 0) g.LGrpName[static_cast<std::size_t>(i)] = LayerNameOf(t);
}

void TJGdata::Reading::LayName(TJGdata& g, const Tokens& t) {
  const std::ptrdiff_t i = LayerSlot(g.w_LGrp, g.w_Lay, g.LayName.size());
  if (i >= 0) g.LayName[static_cast<std::size_t>(i)] = LayerNameOf(t);
}

void TJGdata::Reading::LGrp(TJGdata& g, const Tokens& t) {
  const Integer v = HexDigitAt2(t[0]);
  TakeCur(g.w_FlgLGrp, g.CurLGrp, v);
  g.w_LGrp = v;
  if (t.n() >= 2) {
    const std::ptrdiff_t i = GroupSlot(g.w_LGrp, g.LGrpStat.size());
    if (i >= 0) g.LGrpStat[static_cast<std::size_t>(i)] = I(t, 1);
  }
  g.w_CrvFl = false;
}

void TJGdata::Reading::Lay(TJGdata& g, const Tokens& t) {
  const Integer v = HexDigitAt2(t[0]);
  TakeCur(g.w_FlgLay, g.CurLay, v);
  g.w_Lay = v;
  if (t.n() >= 2) {
    const std::ptrdiff_t i = LayerSlot(g.w_LGrp, g.w_Lay, g.LayStat.size());
    if (i >= 0) g.LayStat[static_cast<std::size_t>(i)] = I(t, 1);
  }
  g.w_CrvFl = false;
}

// ---- Colour, line type, width and point colour: a decimal number after the key,
// taken without a range check.

void TJGdata::Reading::Colour(TJGdata& g, const Tokens& t) {
  const Integer v = StrToIntZ(Rest(t, lineforms::kColourKey.size()));
  TakeCur(g.w_FlgCol, g.CurCol, v);
  g.w_Col = v;
  if (v == 10 && t.n() >= 2) g.w_SlCol = I(t, 1);  // colour 10 carries its RGB value
  g.w_CrvFl = false;
}

void TJGdata::Reading::LineType(TJGdata& g, const Tokens& t) {
  const Integer v = StrToIntZ(Rest(t, lineforms::kLineTypeKey.size()));
  TakeCur(g.w_FlgLtp, g.CurLtp, v);
  g.w_Ltp = v;
  g.w_CrvFl = false;
}

void TJGdata::Reading::Width(TJGdata& g, const Tokens& t) {
  const Integer v = StrToIntZ(Rest(t, lineforms::kWidthKey.size()));
  TakeCur(g.w_FlgWid, g.CurWid, v);
  g.w_Wid = v;
  g.WidF = true;
  g.w_CrvFl = false;
}

void TJGdata::Reading::PointColour(TJGdata& g, const Tokens& t) {
  g.w_PtCol = StrToIntZ(Rest(t, lineforms::kPointColourKey.size()));
  g.w_CrvFl = false;
}

// ---- Font, text type and Mbs code.

void TJGdata::Reading::Font(TJGdata& g, const Tokens& t) {
  const std::u16string_view name = Rest(t, lineforms::kFontKey.size());
  if (g.CurFont.empty()) g.CurFont = string(name);
  g.w_Font = string(name);
  g.w_CrvFl = false;
}

void TJGdata::Reading::TextType(TJGdata& g, const Tokens& t) {
  const Integer m = StrToIntZ(Rest(t, lineforms::kTextTypeKey.size()));
  // Type 0 is a free size; it comes with width, height, third size and colour.
  const bool freeSize = m == 0 && t.n() >= 5;
  if (g.w_FlgMjs) {
    g.CurMjs = m;
    if (freeSize) {
      g.CurMjsW = R(t, 1);
      g.CurMjsH = R(t, 2);
      g.CurMjsD = R(t, 3);
      g.CurMjsC = I(t, 4);
    }
    g.w_FlgMjs = false;
  }
  g.w_Mjs = m;
  if (freeSize) {
    g.w_MjsW = R(t, 1);
    g.w_MjsH = R(t, 2);
    g.w_MjsD = R(t, 3);
    g.w_MjsC = I(t, 4);
  }
  g.w_CrvFl = false;
}

void TJGdata::Reading::MbsCode(TJGdata& g, const Tokens& t) {
  g.w_Mbs = MbsDigitAt2(t[0]);
  g.w_CrvFl = false;
}

// ---- Attribute flags, polylines and dimensions.

void TJGdata::Reading::AttrFlag(TJGdata& g, const Tokens& t) {
  const std::u16string_view t0 = t[0];
  for (std::size_t k = 0; k < lineforms::kFlagKeys.size(); ++k)
    if (t0 == lineforms::kFlagKeys[k]) g.w_Attr |= lineforms::kFlagBits[k];
}

void TJGdata::Reading::PolylineOpen(TJGdata& g, const Tokens&) {
  ++g.w_CrvNo;
  g.w_CrvFl = true;
  g.w_DimFl = false;
}

void TJGdata::Reading::DimensionOpen(TJGdata& g, const Tokens&) {
  g.w_DimFl = true;
  g.w_CrvFl = false;
}

void TJGdata::Reading::Close(TJGdata& g, const Tokens&) {
  g.w_CrvFl = false;
  g.w_DimFl = false;
}

// ---- Indicated points.

void TJGdata::Reading::IndPoint(TJGdata& g, const Tokens& t) {
  const std::u16string_view t0 = t[0];
  std::u16string_view number = Rest(t, lineforms::kIndPointKey.size());
  Integer mark = 0;
  // Each mark cuts the number before its first occurrence; a later one wins.
  const auto& kMarks = lineforms::kIndPointMarks;
  for (std::size_t m = 0; m < kMarks.size(); ++m) {
    const std::size_t p = t0.find(kMarks[m]);
    if (p == std::u16string_view::npos) continue;
    number = p > 2 ? t0.substr(2, p - 2) : std::u16string_view();
    mark = static_cast<Integer>(m) + 1;
  }
  const Integer k = StrToIntZ(number);
  if (k < 1 || k > 99 || static_cast<std::size_t>(k) >= g.IPoints.size()) return;
  g.IPoints[static_cast<std::size_t>(k)] = TJwwIndPoint{true, R(t, 1), R(t, 2), mark};
  ++g.IPointN;
}

void TJGdata::Reading::IndPointTag(TJGdata& g, const Tokens& t) {
  const std::u16string_view t0 = t[0];
  constexpr std::size_t kAt = lineforms::kIndPointTagKey.size();
  std::u16string_view number = Rest(t, kAt);
  // "-" is no mark here; each of the others cuts the number before it.
  for (const std::u16string_view mark : std::span(lineforms::kIndPointMarks).subspan(1)) {
    const std::size_t p = t0.find(mark);
    if (p != std::u16string_view::npos && p >= kAt) number = t0.substr(kAt, p - kAt);
  }
  g.w_IPNo = StrToIntZ(number);
}

}  // namespace jww
