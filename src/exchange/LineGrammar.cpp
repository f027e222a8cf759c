/*
 * Decides from a line's first token and its token count which operation reads the line, by an
 * ordered table of rows. At compile time the table is indexed by the first character of token 0,
 * so Match and CountMisses walk only the rows listed for that character, still in table order,
 * testing the key before the count. A second table, derived from that index, answers
 * OnlySegmentStartsWith for the quick reading of number lines. All the data is constant, so the
 * functions share no changing state and need no order of calls.
 */
#include "src/exchange/LineGrammar.h"

#include <array>
#include <cstddef>

#include "src/exchange/LineForms.h"

namespace jww {

namespace linegrammar {
namespace {

using namespace lineforms;
using enum Test;
using enum Count;
using enum Effect;
using enum Writer;

// Order decides between rows whose keys both hold, and the segment row must stay last, since
// SegmentRow and kOnlySegment find it by its position. Keep the 55 equal to the rows written: with
// fewer rows the array would be filled up with zeroed ones, which read as Contains with an empty
// key and Any count and so would take every line left over. Rows sharing a key differ by count:
// kSolidKey takes 5, 7, or 9 and more tokens, while 6 or 8 fit none of its rows.
constexpr std::array<Row, 55> kRows = {{
    {Contains, kFileKey, Any, 0, File, "drawing file name", HostOnly},
    {Is, kJikukakuKey, AtLeast, 2, Jikukaku, "Jikukaku", HostOnly},
    {Is, kLGrpScaleKey, AtLeast, 17, LGrpScale, "layer-group scales", HostOnly},
    {Is, kSheetSizeKey, AtLeast, 3, SheetSize, "sheet size", HostOnly},
    {Is, kMojiWidthKey, AtLeast, 11, MojiWidth, "text-type widths", HostOnly},
    {Is, kMojiHeightKey, AtLeast, 11, MojiHeight, "text-type heights", HostOnly},
    {Is, kMojiDepthKey, AtLeast, 11, MojiDepth, "text-type third sizes", HostOnly},
    {Is, kMojiColourKey, AtLeast, 11, MojiColour, "text-type colours", HostOnly},
    {Is, kZusun, Any, 0, Zusun, "Zusun", HostOrTool},
    {Is, kAreaKey, AtLeast, 5, Area, "area", HostOrTool},
    {Is, kRgbTableKey, AtLeast, 9, RgbTable, "RGB table", HostOnly},
    // A longer key before the shorter one it begins with.
    {StartsWith, kLGrpNameKey, Any, 0, LGrpName, "layer-group name", HostOnly},
    {StartsWith, kLayNameKey, Any, 0, LayName, "layer name", HostOnly},
    {StartsWith, kLayerGroupKey, Any, 0, LGrp, "layer group", HostOrTool},
    {StartsWith, kLayerKey, Any, 0, Lay, "layer", HostOrTool},
    {StartsWith, kColourKey, Any, 0, Colour, "colour", HostOrTool},
    {StartsWith, kLineTypeKey, Any, 0, LineType, "line type", HostOrTool},
    {StartsWith, kWidthKey, Any, 0, Width, "line width", HostOrTool},
    {StartsWith, kFontKey, Any, 0, Font, "font", HostOrTool},
    {StartsWith, kTextTypeKey, Any, 0, TextType, "text type", HostOrTool},
    {StartsWith, kMbsKey, Any, 0, MbsCode, "Mbs code", HostOrTool},
    {Is, kFlagKeys[0], Any, 0, AttrFlag, "attribute flag", HostOrTool},
    {Is, kFlagKeys[1], Any, 0, AttrFlag, "attribute flag", HostOrTool},
    {Is, kFlagKeys[2], Any, 0, AttrFlag, "attribute flag", HostOrTool},
    {Is, kFlagKeys[3], Any, 0, AttrFlag, "attribute flag", HostOrTool},
    {Is, kFlagKeys[4], Any, 0, AttrFlag, "attribute flag", HostOrTool},
    {StartsWith, kPointColourKey, Any, 0, PointColour, "point colour", HostOrTool},
    {Is, kPolylineOpen, Any, 0, PolylineOpen, "polyline start", HostOrTool},
    {Is, kDimensionOpen, Any, 0, DimensionOpen, "dimension start", HostOrTool},
    {Is, kBlockClose, Any, 0, Close, "polyline or dimension end", HostOrTool},
    {StartsWith, kIndPointKey, AtLeast, 3, IndPoint, "indicated point", HostOnly},
    {StartsWith, kIndPointTagKey, Any, 0, IndPointTag, "indicated-point number", HostOnly},
    {Is, kCircleKey, Exactly, 4, Circle, "circle", HostOrTool},
    {Is, kCircleKey, AtLeast, 8, Arc, "arc", HostOrTool},
    {Is, kTextKeys[0], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kTextKeys[1], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kTextKeys[2], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kTextKeys[3], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kTextKeys[4], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kTextKeys[5], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kTextKeys[6], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kTextKeys[7], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kTextKeys[8], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kTextKeys[9], AtLeast, 6, Text, "text", HostOrTool},
    {Is, kPointKey, Exactly, 3, Point, "point", HostOrTool},
    {Is, kPointKey, AtLeast, 6, Mark, "mark", HostOrTool},
    {Is, kBlockKey, AtLeast, 4, Block, "block insertion", HostOnly},
    {Is, kSolidKey, Exactly, 5, Solid2Line, "two-point solid", HostOrTool},
    {Is, kSolidKey, Exactly, 7, Solid3Line, "three-point solid", HostOrTool},
    {Is, kSolidKey, AtLeast, 9, Solid4Line, "four-point solid", HostOrTool},
    {Is, kSolidCKey, AtLeast, 9, SolidC, "circular solid", HostOrTool},
    {Is, kSolidEKey, AtLeast, 9, SolidE, "circular solid", HostOrTool},
    {Is, kSolidOKey, AtLeast, 9, SolidO, "circular solid with inner radius", HostOrTool},
    {Is, kSolidGKey, AtLeast, 9, SolidG, "circular solid with inner radius", HostOrTool},
    {Anything, u"", Exactly, 4, Segment, "line segment", HostOrTool},
}};
static_assert(kRows.size() < 256, "rows are named by one byte in the dispatch");

// Token 0 against a row's key. Most rows a line is tried against fail here,
// so this comes before the count.
constexpr bool KeyHolds(const Row& r, std::u16string_view t0) {
  switch (r.test) {
    case Contains:
      return t0.find(r.key) != std::u16string_view::npos;
    case Is:
      return t0 == r.key;
    case StartsWith:
      return t0.starts_with(r.key);
    case Anything:
      return true;
  }
  return false;
}

// With Any the row's own n is not looked at, which is why those rows carry 0.
constexpr bool CountHolds(const Row& r, Integer n) {
  switch (r.count) {
    case Any:
      return true;
    case AtLeast:
      return n >= r.n;
    case Exactly:
      return n == r.n;
  }
  return false;
}

// The rows whose key can hold for a token 0 that begins with c (ASCII, or 128
// for any other character or none), in their order: a line is tried against a
// handful of rows only.
struct FirstRows {
  // Has room for every row, so filling a list cannot overrun it; only the first n entries mean
  // anything, and begin and end keep a range-for to those.
  std::array<std::uint8_t, kRows.size()> rows{};
  std::size_t n = 0;
  constexpr const std::uint8_t* begin() const { return rows.data(); }
  constexpr const std::uint8_t* end() const { return rows.data() + n; }
};

// A coarse filter: a row listed needlessly only costs a test, since KeyHolds checks the whole key
// again, but a row left out can never match. A key tested by Is or StartsWith must therefore begin
// with an ASCII character, or it is listed nowhere.
constexpr bool MayStartWith(const Row& r, std::size_t c) {
  return r.test == Contains || r.test == Anything || (c < 128 && !r.key.empty() && r.key[0] == c);
}

constexpr std::array<FirstRows, 129> kByFirst = [] {
  std::array<FirstRows, 129> by{};
  // Rows are appended in rising order, so each list keeps the precedence of the table.
  for (std::size_t c = 0; c < by.size(); ++c)
    for (std::size_t r = 0; r < kRows.size(); ++r)
      if (MayStartWith(kRows[r], c)) by[c].rows[by[c].n++] = static_cast<std::uint8_t>(r);
  return by;
}();

constexpr const FirstRows& RowsFor(std::u16string_view t0) {
  // An empty token 0 also goes to list 128, where the segment row can still take it when the line
  // has four tokens.
  return kByFirst[(!t0.empty() && t0[0] < 128) ? t0[0] : 128];
}

// No row but the segment row can take a line beginning with c that holds no
// quote and no "=": every keyed row's key begins otherwise, and every key found
// anywhere holds a quote or an "=".
constexpr std::array<bool, 128> kOnlySegment = [] {
  std::array<bool, 128> only{};
  for (std::size_t c = 0; c < only.size(); ++c) {
    only[c] = true;
    for (const std::uint8_t r : kByFirst[c]) {
      const Row& row = kRows[r];
      const bool segment = r + 1 == kRows.size();
      // A Contains row stands in every list, so one whose key held neither character would clear
      // the flag for all 128 characters and shut off the quick way.
      const bool needsQuoteOrEquals =
          row.test == Contains && row.key.find_first_of(u"\"=") != std::u16string_view::npos;
      if (!segment && !needsQuoteOrEquals) only[c] = false;
    }
  }
  return only;
}();

}  // namespace

std::span<const Row> Rows() { return kRows; }

const Row& SegmentRow() { return kRows.back(); }

// The pointer is to a row of the constant table, so it stays valid and is not the caller's to
// free.
const Row* Match(std::u16string_view t0, Integer n) {
  for (const std::uint8_t r : RowsFor(t0)) {
    const Row& row = kRows[r];
    if (KeyHolds(row, t0) && CountHolds(row, n)) return &row;
  }
  return nullptr;
}

// The segment row's key holds for any token, so when no row takes the line that row is the last
// miss. For kSolidKey with 6 tokens the three solid rows miss, then the segment row; with 4 tokens
// the solid rows miss and the segment row ends the search.
std::vector<const Row*> CountMisses(std::u16string_view t0, Integer n) {
  std::vector<const Row*> misses;
  for (const std::uint8_t r : RowsFor(t0)) {
    const Row& row = kRows[r];
    if (!KeyHolds(row, t0)) continue;
    if (CountHolds(row, n)) break;
    misses.push_back(&row);
  }
  return misses;
}

bool OnlySegmentStartsWith(char c) {
  // Plain char may be signed, so a byte from 128 up could be a negative index without the cast;
  // such bytes answer false.
  const auto u = static_cast<unsigned char>(c);
  return u < 128 && kOnlySegment[u];
}

}  // namespace linegrammar

}  // namespace jww
