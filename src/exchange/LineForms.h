// The line forms that the reader and the writers of the exchange file share, so
// that what one writes the other takes back.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "exchange/CommandBuffer.h"
#include "support/MyFunc.h"

namespace jww {

namespace lineforms {

// Text keys by text kind 0 to 9; "ch" also stands for every kind outside 0..9.
inline constexpr std::array<std::u16string_view, 10> kTextKeys = {
    u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};

inline std::u16string_view TextKey(Integer no) {
  return (no >= 0 && no <= 9) ? kTextKeys[static_cast<std::size_t>(no)] : kTextKeys[0];
}

// The text kind of a text key, or -1 when the token is none of them.
inline Integer TextKindOf(std::u16string_view key) {
  for (std::size_t k = 0; k < kTextKeys.size(); ++k)
    if (kTextKeys[k] == key) return static_cast<Integer>(k);
  return -1;
}

inline constexpr std::u16string_view kDimensionTextKey = u"cs";  // a dimension's text
inline constexpr std::u16string_view kEmptyFile = u"hq";         // written for an empty buffer
inline constexpr std::u16string_view kPolylineOpen = u"pl";
inline constexpr std::u16string_view kBlockClose = u"#";
inline constexpr std::u16string_view kDimensionOpen = u"msg";
inline constexpr std::u16string_view kZusun = u"bz";

// Attribute flag lines "z1" to "z5" with their bits.
inline constexpr std::array<std::u16string_view, 5> kFlagKeys = {u"z1", u"z2", u"z3", u"z4", u"z5"};
inline constexpr std::array<Integer, 5> kFlagBits = {1, 2, 4, 8, 16};

// An entry ending in a double quote is a text head: the next entry is its text.
inline constexpr char16_t kTextQuote = u'"';

// The lines that writing the first n entries of a command buffer gives, first
// to last: line(entry, text), both as stored, where text is the entry after a
// head (one ending in the quote), which goes onto the head's line unlooked at,
// else the empty entry. An empty buffer gives no line here; its file holds
// kEmptyFile.
template <class F>
void ForEachWrittenLine(const CommandBuffer& mem, std::size_t n, F&& line) {
  n = std::min(n, mem.size());
  for (std::size_t i = 0; i < n; ++i) {
    const CommandBuffer::Stored e = mem.At(i);
    if (e.units > 0 && e.Last() == kTextQuote && i + 1 < n) {
      line(e, mem.At(i + 1));
      ++i;
    } else {
      line(e, CommandBuffer::Stored{});
    }
  }
}

// The host's default font, full-width M and S, a blank and four katakana.
inline constexpr std::u16string_view kDefaultFont = u"<ＭＳ ゴシック>";

// Keys of the attribute, header and entity lines that the commands write and the
// reader matches.
inline constexpr std::u16string_view kLayerGroupKey = u"lg";  // hex digits follow
inline constexpr std::u16string_view kLayerKey = u"ly";       // hex digits follow
inline constexpr std::u16string_view kColourKey = u"lc";
inline constexpr std::u16string_view kLineTypeKey = u"lt";
inline constexpr std::u16string_view kWidthKey = u"lw";
inline constexpr std::u16string_view kTextTypeKey = u"cn";
inline constexpr std::u16string_view kMbsKey = u"cc";
inline constexpr std::u16string_view kFontKey = u"cn$";  // as the reader sees token 0
// As written: the quote after "cn" keeps a font name with blanks in one token.
inline constexpr std::u16string_view kFontLineHead = u"cn\"$";
inline constexpr std::u16string_view kPointColourKey = u"pn";
inline constexpr std::u16string_view kPointKey = u"pt";   // a point or, with more fields, a mark
inline constexpr std::u16string_view kCircleKey = u"ci";  // a circle or, with more fields, an arc
inline constexpr std::u16string_view kSolidKey = u"sl";   // 2, 3 or 4 corners
inline constexpr std::u16string_view kSolidCKey = u"sc";
inline constexpr std::u16string_view kSolidEKey = u"se";
inline constexpr std::u16string_view kSolidOKey = u"so";
inline constexpr std::u16string_view kSolidGKey = u"sg";
inline constexpr std::u16string_view kAreaKey = u"hn";
inline constexpr std::u16string_view kCommentKey = u"h#";
inline constexpr std::u16string_view kBlockKey = u"BL";  // read, never written

// Header keys that only the reader takes.
inline constexpr std::u16string_view kFileKey = u"file=";  // found anywhere in token 0
inline constexpr std::u16string_view kJikukakuKey = u"hk";
inline constexpr std::u16string_view kLGrpScaleKey = u"hs";
inline constexpr std::u16string_view kSheetSizeKey = u"hzs";
inline constexpr std::u16string_view kMojiWidthKey = u"hcw";
inline constexpr std::u16string_view kMojiHeightKey = u"hch";
inline constexpr std::u16string_view kMojiDepthKey = u"hcd";
inline constexpr std::u16string_view kMojiColourKey = u"hcc";
inline constexpr std::u16string_view kRgbTableKey = u"hrgb";
inline constexpr std::u16string_view kLGrpNameKey = u"lgn";
inline constexpr std::u16string_view kLayNameKey = u"lyn";
inline constexpr std::u16string_view kIndPointKey = u"hp";
inline constexpr std::u16string_view kIndPointTagKey = u"hhp";
// The marks of an indicated point, 1 to 4, behind its number ("hp5ln"); the
// number of "hhp" ends before the last three.
inline constexpr std::array<std::u16string_view, 4> kIndPointMarks = {u"-", u"ln", u"ci", u"ch"};

// The colour code that comes with an RGB value ("lc10 " and the value).
inline constexpr Integer kRgbColourCode = 10;

// The text of a dimension whose own text is blank: its line's length, brought to
// the nearest multiple of the tolerance with a half going up. A length beyond
// the largest double has no number to show it: the text stays empty, and the
// dimension goes without its measure.
inline string MeasuredLengthText(Double x1, Double y1, Double x2, Double y2) {
  const long double len = PointDistance(x1, y1, x2, y2);
  const long double steps = std::trunc(len / kTolerance + 0.5L);
  const Double measure = static_cast<Double>(steps * kTolerance);
  return std::isfinite(measure) ? RealToText(measure) : string();
}

}  // namespace lineforms

}  // namespace jww
