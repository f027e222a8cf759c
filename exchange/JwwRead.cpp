// Reading the exchange file: the line loop, the matching order of a line's first
// token, and the header, layer, attribute and reader-state keys.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "exchange/JwwProbe.h"
#include "exchange/JwwReadRows.h"
#include "exchange/LineForms.h"
#include "exchange/LineMatch.h"
#include "platform/LargeBlocks.h"
#include "platform/Platform.h"
#include "support/MyFuncInternal.h"

namespace {

using jwwread::Tokens;
using Effect = void (*)(TJGdata&, const Tokens&);

enum class Test : std::uint8_t {
  Contains,    // the key anywhere in token 0
  Is,          // token 0 is the key
  StartsWith,  // token 0 begins with the key
  Anything,
};

enum class Count : std::uint8_t { Any, AtLeast, Exactly };

// One row of the matching order. Rows that test several keys (the flag keys and
// the text keys) appear once per key under the same row number.
struct Row {
  Integer no;
  Test test;
  std::u16string_view key;
  Count count;
  Integer n;
  Effect effect;
};

// Token 0 against a row's key. Most rows a line is tried against fail here,
// so this comes before the count.
inline bool KeyHolds(const Row& r, std::u16string_view t0) {
  switch (r.test) {
    case Test::Contains:
      return t0.find(r.key) != std::u16string_view::npos;
    case Test::Is:
      return t0 == r.key;
    case Test::StartsWith:
      return t0.starts_with(r.key);
    case Test::Anything:
      return true;
  }
  return false;
}

inline bool CountHolds(const Row& r, Integer n) {
  switch (r.count) {
    case Count::Any:
      return true;
    case Count::AtLeast:
      return n >= r.n;
    case Count::Exactly:
      return n == r.n;
  }
  return false;
}

// For each first character of token 0 (ASCII, or 128 for any other or none), the
// rows that can hold, in their order; so a line is tried against a handful of rows.
using Dispatch = std::array<std::vector<std::uint8_t>, 129>;

template <std::size_t N>
Dispatch BuildDispatch(const std::array<Row, N>& rows) {
  static_assert(N < 256);
  Dispatch d;
  for (std::size_t c = 0; c < d.size(); ++c)
    for (std::size_t r = 0; r < N; ++r) {
      const Row& row = rows[r];
      const bool any = row.test == Test::Contains || row.test == Test::Anything;
      if (any || (c < 128 && !row.key.empty() && row.key[0] == c))
        d[c].push_back(static_cast<std::uint8_t>(r));
    }
  return d;
}

// The first characters of lines that no key can take: a line beginning with one
// of them is a segment when it has four tokens, and nothing otherwise. The
// reader takes such lines straight from their bytes.
template <std::size_t N>
std::array<bool, 128> QuickFirsts(const std::array<Row, N>& rows, Effect segment) {
  std::array<bool, 128> quick{};
  for (const char c : std::string_view("0123456789+-.")) {
    bool segmentOnly = true;
    for (const Row& row : rows) {
      const bool keyed = row.test == Test::Is || row.test == Test::StartsWith;
      if (keyed && !row.key.empty() && row.key[0] == static_cast<char16_t>(c)) segmentOnly = false;
      // A key found anywhere needs a character the quick lines never hold.
      if (row.test == Test::Contains && row.key.find_first_of(u"\"=") == std::u16string_view::npos)
        segmentOnly = false;
      if (row.test == Test::Anything &&
          !(row.count == Count::Exactly && row.n == 4 && row.effect == segment))
        segmentOnly = false;
    }
    quick[static_cast<unsigned char>(c)] = segmentOnly;
  }
  return quick;
}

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
  string name(Rest(t, 3));
  for (Integer k = 1; k < t.n(); ++k) {
    name += u' ';
    name += t[k];
  }
  return name;
}

}  // namespace

namespace jwwread {
// The matching order, its rows by first character, and the first characters of
// the lines the reader may take straight from their bytes.
struct RowTable {
  std::array<Row, 55> rows;
  Dispatch byFirst;
  std::array<bool, 128> quickFirst;
};
}  // namespace jwwread

Boolean TJGdata::OpenTempFile(const string& fn) { return Reading::Load(*this, fn); }

bool TJGdata::Reading::Load(TJGdata& g, const string& fn) {
  g.MojiCode = false;
  try {
    if (!FileThere(fn)) return false;
    // The file's bytes are held once and each line is decoded into one reused
    // text, so a large drawing costs its bytes and its entities, not a list of lines.
    platform::TextFileReader file;
    return file.Open(fn) && ReadLines(g, file);
  } catch (...) {
    return false;  // no memory to hold the file's bytes
  }
}

bool TJGdata::Reading::LoadBytes(TJGdata& g, std::string bytes) {
  g.MojiCode = false;
  try {
    platform::TextFileReader file;
    return file.OpenBytes(std::move(bytes)) && ReadLines(g, file);
  } catch (...) {
    return false;
  }
}

bool TJGdata::Reading::ReadLines(TJGdata& g, platform::TextFileReader& file) {
  try {
    if (file.Encoding() == platform::TextEncoding::Utf8) g.MojiCode = true;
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
        const auto start = [room](auto& a) {
          using T = typename std::remove_reference_t<decltype(a)>::value_type;
          a.reserve(a.size() + std::min(room, platform::kLargeBlockFrom / sizeof(T)));
        };
        start(g.EntCirc), start(g.EntArc), start(g.EntText), start(g.EntPnt), start(g.EntMark);
        start(g.EntDim), start(g.EntBlk), start(g.EntSld2), start(g.EntSld3), start(g.EntSld4);
        start(g.EntSldC), start(g.EntSldE), start(g.EntSldO), start(g.EntSldG);
      }
    } catch (...) {
    }
    if (file.LinesAreBytes() && !jwwread::CurrentLineMatch()) {
      // Most lines of a drawing are segments in plain ASCII: they are read from
      // their bytes; every other line is decoded and cut as usual.
      std::string_view bytes;
      for (;;) {
        if (const std::size_t taken = QuickLine(g, file.BytesAhead(), file.AheadIsAll())) {
          file.SkipBytes(taken);
          continue;
        }
        if (!file.NextLineBytes(bytes)) break;
        g.ReadTempLine(file.DecodeLine(bytes));
      }
    } else {
      std::u16string_view line;
      while (file.NextLine(line)) g.ReadTempLine(line);
    }
  } catch (...) {
    // Out of memory on a huge file: what was read so far stays, nothing escapes,
    // and the file counts as not read.
    return false;
  }
  return true;
}

bool TJGdataProbe::LoadTempBytes(TJGdata& g, std::string bytes) {
  return TJGdata::Reading::LoadBytes(g, std::move(bytes));
}

namespace {

bool Separator(unsigned char c) { return c == ' ' || c == '\t'; }
bool LineBreak(unsigned char c) { return c == '\r' || c == '\n'; }
// Where a token of a quick line ends.
bool TokenEnd(const char* p, const char* end) {
  return p == end || Separator(static_cast<unsigned char>(*p)) ||
         LineBreak(static_cast<unsigned char>(*p));
}

// A byte the splitting keeps in a token: printable ASCII but the quote and the
// "=", either of which would end the splitting.
bool QuickTokenByte(unsigned char c) { return c >= 0x21 && c <= 0x7E && c != '"' && c != '='; }

// Eight bytes at p, the first of them lowest.
std::uint64_t Load8(const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  } else {
    std::uint64_t w = 0;
    for (int k = 0; k < 8; ++k) w |= std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
    return w;
  }
}

// A mark (0x80) in each byte of w that is not zero; exact, no borrow between bytes.
std::uint64_t NonZeroBytes(std::uint64_t w) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  return (((w & kLow7) + kLow7) | w) & ~kLow7;
}

// A plain number "ddd.ddd" of at most seven digits and one full stop within the
// eight bytes at p, read from them as one word; false, nothing changed, for
// anything else. At least nine bytes must be readable from p.
bool WordReal(const char*& p, std::uint64_t& m, int& digits, int& fraction) {
  const std::uint64_t w = Load8(p);
  const std::uint64_t t = w ^ 0x3030303030303030u;  // a digit becomes 0..9
  const std::uint64_t marks = 0x8080808080808080u;
  const std::uint64_t notDigit = (((t & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | t) & marks;
  const std::uint64_t stop = ~NonZeroBytes(w ^ 0x2E2E2E2E2E2E2E2Eu) & marks;  // the "." bytes
  const std::uint64_t other = notDigit & ~stop;
  int length = 8;  // of the digits and full stops from p on
  if (other != 0) {
    length = std::countr_zero(other) / 8;
  } else if (static_cast<unsigned>(p[8] - '0') < 10 || p[8] == '.') {
    return false;  // longer than a word
  }
  const std::uint64_t inside =
      length == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
  const std::uint64_t stops = stop & inside;
  if ((stops & (stops - 1)) != 0) return false;  // more than one full stop
  std::uint64_t values = t & inside;
  int n = length;
  int decimals = 0;
  if (stops != 0) {
    // The full stop is taken out: the digits behind it move down one byte.
    const int at = std::countr_zero(stops) / 8;
    const std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
    values = (values & below) | ((values >> 8) & ~below);
    --n;
    decimals = n - at;
  }
  if (n == 0) return false;
  // The n digit values move to the top, so the bytes below stand for leading
  // zeros, and the eight are combined in pairs, fours and the whole.
  std::uint64_t v = values << (8 * (8 - n));
  v = v * 10 + (v >> 8);
  m = (((v & 0x000000FF000000FFu) * 0x000F424000000064u) +
       (((v >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
      32;
  digits = n;
  fraction = decimals;
  p += length;
  return true;
}

// The token at p (up to a separator, a line break or `end`) read as StrToRealZ
// reads it; p is left at the token's end. False for a byte that no quick line
// holds. A plain number of at most fifteen digits is read on the way, with the
// very operation StrToRealZ uses for it (the digits as a whole number, divided
// by the exact power of ten of the fraction); any other token goes to
// StrToRealZ itself.
bool QuickReal(const char*& p, const char* end, Double& value) {
  const char* const start = p;
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '-' || *q == '+')) negative = *q++ == '-';
  std::uint64_t m = 0;
  int digits = 0;
  int fraction = 0;
  if (end - q < 9 || !WordReal(q, m, digits, fraction)) {
    for (; q < end && static_cast<unsigned>(*q - '0') < 10; ++q, ++digits)
      m = m * 10 + static_cast<unsigned>(*q - '0');
    if (q < end && *q == '.') {
      for (++q; q < end && static_cast<unsigned>(*q - '0') < 10; ++q, ++digits, ++fraction)
        m = m * 10 + static_cast<unsigned>(*q - '0');
    }
  }
  if (digits >= 1 && digits <= 15 && TokenEnd(q, end)) {
    const double v = static_cast<double>(m) / myfunc_internal::kExactPowers[fraction];
    value = negative ? -v : v;
    p = q;
    return true;
  }
  // Anything else: the whole token, checked, through the general reading.
  for (q = start; !TokenEnd(q, end); ++q)
    if (!QuickTokenByte(static_cast<unsigned char>(*q))) return false;
  value = myfunc_internal::StrToRealZBytes(
      std::string_view(start, static_cast<std::size_t>(q - start)));
  p = q;
  return true;
}

}  // namespace

std::size_t TJGdata::Reading::QuickLine(TJGdata& g, std::string_view ahead, bool aheadIsAll) {
  const char* const begin = ahead.data();
  const char* p = begin;
  const char* const end = p + ahead.size();
  while (p < end && Separator(static_cast<unsigned char>(*p))) ++p;
  if (p == end) return 0;
  const auto c0 = static_cast<unsigned char>(*p);
  if (c0 >= 128 || !Table().quickFirst[c0]) return 0;
  // Exactly four tokens of printable ASCII between blanks or tabs, none of them
  // holding a quote or an "=", which would end the splitting; nothing after the
  // last one, as a blank there would count a fifth, empty token.
  std::array<Double, 4> v;
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (!QuickReal(p, end, v[k])) return 0;
    if (k + 1 < v.size()) {
      if (p == end || LineBreak(static_cast<unsigned char>(*p))) return 0;  // fewer than four
      while (p < end && Separator(static_cast<unsigned char>(*p))) ++p;
      if (p == end || LineBreak(static_cast<unsigned char>(*p))) return 0;  // an empty last token
    }
  }
  // The line break: CR LF, a lone CR or LF, or the end of the file. Where the
  // bytes in memory end before the file does, the line is left to the general
  // reading, which reads on.
  if (p == end) {
    if (!aheadIsAll) return 0;
  } else if (*p == '\r') {
    ++p;
    if (p == end) {
      if (!aheadIsAll) return 0;
    } else if (*p == '\n') {
      ++p;
    }
  } else if (*p == '\n') {
    ++p;
  } else {
    return 0;  // more than four
  }
  SegmentOf(g, v[0], v[1], v[2], v[3]);
  return static_cast<std::size_t>(p - begin);
}

void TJGdata::ReadTempLine(std::u16string_view line) {
  // One buffer for the tokens of every line, so that reading a large file does not
  // allocate per token.
  thread_local jwwread::Tokens tokens;
  tokens.Cut(line);
  if (tokens.Blank()) return;
  Reading::Match(*this, tokens);
}

const jwwread::RowTable& TJGdata::Reading::Table() {
  using lineforms::kFlagKeys;
  using lineforms::kTextKeys;
  using enum Test;
  using enum Count;
  // The matching order, top to bottom: the first row whose key and count both hold
  // is carried out. A row whose count fails lets the later rows try, so a line of
  // four tokens that nothing else takes ends as a segment in row 42.
  static constexpr std::array<Row, 55> kRows = {{
      {1, Contains, u"file=", Any, 0, &File},
      {2, Is, u"hk", AtLeast, 2, &Jikukaku},
      {3, Is, u"hs", AtLeast, 17, &LGrpScale},
      {4, Is, u"hzs", AtLeast, 3, &SheetSize},
      {5, Is, u"hcw", AtLeast, 11, &MojiWidth},
      {6, Is, u"hch", AtLeast, 11, &MojiHeight},
      {7, Is, u"hcd", AtLeast, 11, &MojiDepth},
      {8, Is, u"hcc", AtLeast, 11, &MojiColour},
      {9, Is, lineforms::kZusun, Any, 0, &Zusun},
      {10, Is, u"hn", AtLeast, 5, &Area},
      {11, Is, u"hrgb", AtLeast, 9, &RgbTable},
      {12, StartsWith, u"lgn", Any, 0, &LGrpName},
      {13, StartsWith, u"lyn", Any, 0, &LayName},
      {14, StartsWith, u"lg", Any, 0, &LGrp},
      {15, StartsWith, u"ly", Any, 0, &Lay},
      {16, StartsWith, u"lc", Any, 0, &Colour},
      {17, StartsWith, u"lt", Any, 0, &LineType},
      {18, StartsWith, u"lw", Any, 0, &Width},
      {19, StartsWith, u"cn$", Any, 0, &Font},
      {20, StartsWith, u"cn", Any, 0, &TextType},
      {21, StartsWith, u"cc", Any, 0, &MbsCode},
      {22, Is, kFlagKeys[0], Any, 0, &AttrFlag},
      {22, Is, kFlagKeys[1], Any, 0, &AttrFlag},
      {22, Is, kFlagKeys[2], Any, 0, &AttrFlag},
      {22, Is, kFlagKeys[3], Any, 0, &AttrFlag},
      {22, Is, kFlagKeys[4], Any, 0, &AttrFlag},
      {23, StartsWith, u"pn", Any, 0, &PointColour},
      {24, Is, lineforms::kPolylineOpen, Any, 0, &PolylineOpen},
      {25, Is, lineforms::kDimensionOpen, Any, 0, &DimensionOpen},
      {26, Is, lineforms::kBlockClose, Any, 0, &Close},
      {27, StartsWith, u"hp", AtLeast, 3, &IndPoint},
      {28, StartsWith, u"hhp", Any, 0, &IndPointTag},
      {29, Is, u"ci", Exactly, 4, &Circle},
      {30, Is, u"ci", AtLeast, 8, &Arc},
      {31, Is, kTextKeys[0], AtLeast, 6, &Text},
      {31, Is, kTextKeys[1], AtLeast, 6, &Text},
      {31, Is, kTextKeys[2], AtLeast, 6, &Text},
      {31, Is, kTextKeys[3], AtLeast, 6, &Text},
      {31, Is, kTextKeys[4], AtLeast, 6, &Text},
      {31, Is, kTextKeys[5], AtLeast, 6, &Text},
      {31, Is, kTextKeys[6], AtLeast, 6, &Text},
      {31, Is, kTextKeys[7], AtLeast, 6, &Text},
      {31, Is, kTextKeys[8], AtLeast, 6, &Text},
      {31, Is, kTextKeys[9], AtLeast, 6, &Text},
      {32, Is, u"pt", Exactly, 3, &Point},
      {33, Is, u"pt", AtLeast, 6, &Mark},
      {34, Is, u"BL", AtLeast, 4, &Block},
      {35, Is, u"sl", Exactly, 5, &Solid2Line},
      {36, Is, u"sl", Exactly, 7, &Solid3Line},
      {37, Is, u"sl", AtLeast, 9, &Solid4Line},
      {38, Is, u"sc", AtLeast, 9, &SolidC},
      {39, Is, u"se", AtLeast, 9, &SolidE},
      {40, Is, u"so", AtLeast, 9, &SolidO},
      {41, Is, u"sg", AtLeast, 9, &SolidG},
      {42, Anything, u"", Exactly, 4, &Segment},
  }};

  static const jwwread::RowTable kTable{kRows, BuildDispatch(kRows), QuickFirsts(kRows, &Segment)};
  return kTable;
}

void TJGdata::Reading::Match(TJGdata& g, const Tokens& t) {
  const jwwread::RowTable& table = Table();
  const auto& kRows = table.rows;
  const auto& kByFirst = table.byFirst;
  const std::u16string_view t0 = t[0];
  const std::size_t first = (!t0.empty() && t0[0] < 128) ? t0[0] : 128;
  // The line audit's record of this line, when one is installed.
  jwwread::LineMatch* const seen = jwwread::CurrentLineMatch();
  if (seen) seen->blank = false, seen->tokens = t.n(), seen->token0 = string(t0);
  for (const std::uint8_t r : kByFirst[first]) {
    const Row& row = kRows[r];
    if (!KeyHolds(row, t0)) continue;
    if (!CountHolds(row, t.n())) {
      if (seen) seen->countMisses.push_back({row.no, row.count == Count::Exactly, row.n});
      continue;
    }
    if (seen) seen->row = row.no;
    row.effect(g, t);
    return;
  }
}

// ---- Header keys: only the fields they name change.

void TJGdata::Reading::File(TJGdata& g, const Tokens& t) { g.ZumenFile = string(Rest(t, 5)); }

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
  const Integer v = StrToIntZ(Rest(t, 2));
  TakeCur(g.w_FlgCol, g.CurCol, v);
  g.w_Col = v;
  if (v == 10 && t.n() >= 2) g.w_SlCol = I(t, 1);  // colour 10 carries its RGB value
  g.w_CrvFl = false;
}

void TJGdata::Reading::LineType(TJGdata& g, const Tokens& t) {
  const Integer v = StrToIntZ(Rest(t, 2));
  TakeCur(g.w_FlgLtp, g.CurLtp, v);
  g.w_Ltp = v;
  g.w_CrvFl = false;
}

void TJGdata::Reading::Width(TJGdata& g, const Tokens& t) {
  const Integer v = StrToIntZ(Rest(t, 2));
  TakeCur(g.w_FlgWid, g.CurWid, v);
  g.w_Wid = v;
  g.WidF = true;
  g.w_CrvFl = false;
}

void TJGdata::Reading::PointColour(TJGdata& g, const Tokens& t) {
  g.w_PtCol = StrToIntZ(Rest(t, 2));
  g.w_CrvFl = false;
}

// ---- Font, text type and Mbs code.

void TJGdata::Reading::Font(TJGdata& g, const Tokens& t) {
  const std::u16string_view name = Rest(t, 3);
  if (g.CurFont.empty()) g.CurFont = string(name);
  g.w_Font = string(name);
  g.w_CrvFl = false;
}

void TJGdata::Reading::TextType(TJGdata& g, const Tokens& t) {
  const Integer m = StrToIntZ(Rest(t, 2));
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
  std::u16string_view number = Rest(t, 2);
  Integer mark = 0;
  // Each marker cuts the number before its first occurrence; a later one wins.
  static constexpr std::array<std::u16string_view, 4> kMarkers = {u"-", u"ln", u"ci", u"ch"};
  for (std::size_t m = 0; m < kMarkers.size(); ++m) {
    const std::size_t p = t0.find(kMarkers[m]);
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
  std::u16string_view number = Rest(t, 3);
  static constexpr std::array<std::u16string_view, 3> kMarkers = {u"ln", u"ci", u"ch"};
  for (const std::u16string_view marker : kMarkers) {
    const std::size_t p = t0.find(marker);
    if (p != std::u16string_view::npos && p >= 3) number = t0.substr(3, p - 3);
  }
  g.w_IPNo = StrToIntZ(number);
}
