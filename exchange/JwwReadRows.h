// The reader's private helpers: the effects of the rows of the matching order,
// shared by the header rows (JwwRead.cpp) and the entity rows (JwwReadEntities.cpp).
#pragma once

#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "exchange/Tokenizer.h"
#include "platform/Platform.h"

namespace jwwread {
struct RowTable;
}

struct TJGdata::Reading {
  using Tokens = jwwread::Tokens;

  // Tries token 0 and the count against the matching order and carries out the
  // first row that holds.
  static void Match(TJGdata& g, const Tokens& t);
  static const jwwread::RowTable& Table();
  // A plain-ASCII line of numbers at the start of `ahead` taken straight from its
  // bytes, as Match would take it once decoded and cut: the bytes it took, its
  // line break included; 0, with nothing done, for any other line or one that
  // may go on behind `ahead` (aheadIsAll: the file ends where `ahead` ends).
  static std::size_t QuickLine(TJGdata& g, std::string_view ahead, bool aheadIsAll);
  // OpenTempFile's work and its result.
  static bool Load(TJGdata& g, const string& fn);
  // The same for a file's bytes already in memory.
  static bool LoadBytes(TJGdata& g, std::string bytes);
  // Every line of an opened file into g; false when memory ran out on the way.
  static bool ReadLines(TJGdata& g, platform::TextFileReader& file);

  // Header, layer, attribute and state keys.
  static void File(TJGdata& g, const Tokens& t);
  static void Jikukaku(TJGdata& g, const Tokens& t);
  static void LGrpScale(TJGdata& g, const Tokens& t);
  static void SheetSize(TJGdata& g, const Tokens& t);
  static void MojiWidth(TJGdata& g, const Tokens& t);
  static void MojiHeight(TJGdata& g, const Tokens& t);
  static void MojiDepth(TJGdata& g, const Tokens& t);
  static void MojiColour(TJGdata& g, const Tokens& t);
  static void Zusun(TJGdata& g, const Tokens& t);
  static void Area(TJGdata& g, const Tokens& t);
  static void RgbTable(TJGdata& g, const Tokens& t);
  static void LGrpName(TJGdata& g, const Tokens& t);
  static void LayName(TJGdata& g, const Tokens& t);
  static void LGrp(TJGdata& g, const Tokens& t);
  static void Lay(TJGdata& g, const Tokens& t);
  static void Colour(TJGdata& g, const Tokens& t);
  static void LineType(TJGdata& g, const Tokens& t);
  static void Width(TJGdata& g, const Tokens& t);
  static void Font(TJGdata& g, const Tokens& t);
  static void TextType(TJGdata& g, const Tokens& t);
  static void MbsCode(TJGdata& g, const Tokens& t);
  static void AttrFlag(TJGdata& g, const Tokens& t);
  static void PointColour(TJGdata& g, const Tokens& t);
  static void PolylineOpen(TJGdata& g, const Tokens& t);
  static void DimensionOpen(TJGdata& g, const Tokens& t);
  static void Close(TJGdata& g, const Tokens& t);
  static void IndPoint(TJGdata& g, const Tokens& t);
  static void IndPointTag(TJGdata& g, const Tokens& t);

  // Entity lines.
  static void Circle(TJGdata& g, const Tokens& t);
  static void Arc(TJGdata& g, const Tokens& t);
  static void Text(TJGdata& g, const Tokens& t);
  static void Point(TJGdata& g, const Tokens& t);
  static void Mark(TJGdata& g, const Tokens& t);
  static void Block(TJGdata& g, const Tokens& t);
  static void Solid2Line(TJGdata& g, const Tokens& t);
  static void Solid3Line(TJGdata& g, const Tokens& t);
  static void Solid4Line(TJGdata& g, const Tokens& t);
  static void SolidC(TJGdata& g, const Tokens& t);
  static void SolidE(TJGdata& g, const Tokens& t);
  static void SolidO(TJGdata& g, const Tokens& t);
  static void SolidG(TJGdata& g, const Tokens& t);
  static void Segment(TJGdata& g, const Tokens& t);
  static void SegmentOf(TJGdata& g, Double x1, Double y1, Double x2, Double y2);

  // The per-entity state that every entity line but a segment uses up.
  static void EndEntity(TJGdata& g);
  // A text's fields after its attributes, for texts and dimension texts alike.
  static void FillText(TJGdata& g, TJwwEntText& x, Integer no, const Tokens& t);
};
