// Text-type, Mbs-code, font, point-colour, solid-colour and attribute-flag
// commands, and the text and dimension commands.
#include <cmath>

#include "src/exchange/AttributeRules.h"
#include "src/exchange/CommandLine.h"
#include "src/exchange/GeometryRules.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/LineForms.h"
#include "support/MyFunc.h"

namespace jww {

namespace {

// The flag lines "z1" to "z5" of the flag bits, in their fixed order.
void SendFlags(TJGdata& g, Integer att) {
  const Integer bits = attributes::FlagBits(att);
  // Bit k selects key k, so bits 5 (1 and 4) send "z1" and then "z3".
  for (std::size_t k = 0; k < lineforms::kFlagKeys.size(); ++k)
    if (bits & (1 << k)) cmdline::Append(g, lineforms::kFlagKeys[k]);
}

// Five flags as the bits 1 to 16.
Integer FlagBitsOf(bool f1, bool f2, bool f3, bool f4, bool f5) {
  return (f1 ? 1 : 0) | (f2 ? 2 : 0) | (f3 ? 4 : 0) | (f4 ? 8 : 0) | (f5 ? 16 : 0);
}

// A text head: the key, a blank, the four numbers, a blank and the quote.
void SendTextHead(TJGdata& g, std::u16string_view key, Double x1, Double y1, Double x2,
                  Double y2) {
  cmdline::Append(g, cmdline::Line(key).Fixed(u" ").Reals({x1, y1, x2, y2}).HeadEnd());
}

}  // namespace

// Types 0 to 10 pass unchanged; any other number becomes the current type. Sizes and colour are
// replaced only when that current type is 0, because types 1 to 10 are written by number alone.
// With CurMjs 3, a call with -1 ends as type 3.
void TJGdata::TakeHostTextType(Integer& mjs, Double& mw, Double& mh, Double& md,
                               Integer& col) const {
  if (mjs >= 0 && mjs <= 10) return;
  mjs = CurMjs;
  if (mjs == 0) {
    mw = CurMjsW;
    mh = CurMjsH;
    md = CurMjsD;
    col = CurMjsC;
  }
}

void TJGdata::S_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col, Integer mode) {
  // Converted before TakeHostTextType, so that a colour taken from CurMjsC is not converted as
  // well.
  if (mode == 1) col = ConvCol(col);
  TakeHostTextType(mjs, mw, mh, md, col);
  // Checked after the substitution, so it covers sizes taken from the current type too. Types 1 to
  // 10 ignore the sizes and are not refused for them.
  if (mjs == 0 && !geometry::AllFinite({mw, mh, md})) return;
  const bool sizeChanged =
      mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
  // A set w_FlgMjs forces the line out even when nothing differs from what was last sent.
  if (!w_FlgMjs && mjs == w_Mjs && !sizeChanged) return;
  if (mjs != 0) {
    string line(lineforms::kTextTypeKey);
    line += IntToText(mjs);
    cmdline::Append(*this, line);
  } else {
    cmdline::Append(
        *this,
        cmdline::Line(lineforms::kTextTypeKey).Fixed(u"0 ").Reals({mw, mh, md}).Int(col));
    // Only type 0 updates the remembered sizes. Going from 0 to 3 and back to 0 with equal sizes
    // still sends a line, since w_Mjs differs by then.
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TJGdata::S_Mbs(Integer mbs) {
  const Integer v = attributes::MbsCode(mbs);
  cmdline::SendChanged(*this, w_FlgMbs, w_Mbs, v,
                       [&] { return string(lineforms::kMbsKey) + IntToText(v); });
}

void TJGdata::S_Font(const string& fnt) {
  const string name = cmdline::OneLine(attributes::Font(fnt, CurFont));
  cmdline::SendChanged(*this, w_FlgFont, w_Font, name, [&] {
    string line = string(lineforms::kFontLineHead) + name;
    cmdline::KeepApart(line);
    return line;
  });
}

void TJGdata::S_PCol(Integer col, Integer mode) {
  const Integer v = (mode == 1) ? ConvCol(col) : col;
  cmdline::SendChanged(*this, w_FlgPCol, w_PtCol, v,
                       [&] { return string(lineforms::kPointColourKey) + IntToText(v); });
}

void TJGdata::S_SCol(Integer col) {
  col = attributes::SolidRgb(col);
  // The solid colour rides on the line colour 10: send it again whenever a plain
  // line colour came in between.
  if (!w_FlgCol && w_Col == lineforms::kRgbColourCode && !w_FlgSCol && col == w_SlCol) return;
  string line(lineforms::kColourKey);
  line += IntToText(lineforms::kRgbColourCode);
  line += u' ';
  line += IntToText(col);
  cmdline::Append(*this, line);
  // The line sets the line colour as well, so both states are updated: a later plain colour then
  // differs from w_Col.
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = lineforms::kRgbColourCode;
  w_FlgCol = false;
}

void TJGdata::S_SColRGB(Integer r, Integer g, Integer b) { S_SCol(attributes::SolidRgb(r, g, b)); }

void TJGdata::S_Attr(Integer att) { SendFlags(*this, att); }

void TJGdata::S_Attr(Boolean at1, Boolean at2, Boolean at3, Boolean at4, Boolean at5) {
  SendFlags(*this, FlagBitsOf(at1, at2, at3, at4, at5));
}

// Any nonzero value sets its flag, negative ones included.
void TJGdata::S_Attr(Integer at1, Integer at2, Integer at3, Integer at4, Integer at5) {
  SendFlags(*this, FlagBitsOf(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0));
}

// All checks come before the first Append: a head and its text are two entries that belong
// together, so a refused text leaves neither.
void TJGdata::S_Text(Integer no, Double x1, Double y1, Double x2, Double y2, const string& m) {
  if (!geometry::AllFinite({x1, y1, x2, y2})) return;
  if (geometry::NoTextDirection(x2, y2)) return;
  if (geometry::BlankText(m)) return;
  // The head ends in the quote, which makes the very next entry its text. Nothing may be appended
  // between the two.
  SendTextHead(*this, lineforms::TextKey(no), x1, y1, x2, y2);
  cmdline::Append(*this, cmdline::OneLine(m));
}

// Sends four entries in fixed order: the opening, the line's end points, the text head and the
// text. The checks come first so that no dimension is left half written.
void TJGdata::S_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1,
                    Double tx2, Double ty2, const string& m) {
  if (!geometry::AllFinite({lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2})) return;
  if (PointsCoincide(lx1, ly1, lx2, ly2)) return;  // no dimension line
  if (geometry::NoTextDirection(tx2, ty2)) return;
  // A blank text is replaced by the measured length: a line from (0,0) to (3,4) measures 5. If the
  // length overflows, the text is empty but its entry is still sent, as the head needs one.
  const string text = geometry::BlankText(m) ? lineforms::MeasuredLengthText(lx1, ly1, lx2, ly2)
                                             : cmdline::OneLine(m);
  cmdline::Append(*this, lineforms::kDimensionOpen);
  cmdline::Append(*this, cmdline::Line(u"").Reals({lx1, ly1, lx2, ly2}));
  SendTextHead(*this, lineforms::kDimensionTextKey, tx1, ty1, tx2, ty2);
  cmdline::Append(*this, text);
}

}  // namespace jww
