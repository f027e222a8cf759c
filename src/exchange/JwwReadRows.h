// The reader's private helpers: the line loop and the effects of the rows of
// the line grammar, header rows in JwwRead.cpp, entity rows in JwwReadEntities.cpp.
// Each effect is named as in JWW_ROW_EFFECTS (LineGrammar.h).
#pragma once

#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "src/exchange/Tokenizer.h"
#include "src/platform/Platform.h"

namespace jww {

namespace linegrammar {
struct Row;
class LineObserver;
}  // namespace linegrammar
namespace platform {
class LineBytes;
}

struct TJGdata::Reading {
  using Tokens = jwwread::Tokens;

  // OpenTempFile's work and its result, telling `seen` (when given) of every line.
  static bool Load(TJGdata& g, const string& fn, linegrammar::LineObserver* seen);
  // The same for a file's bytes already in memory.
  static bool LoadBytes(TJGdata& g, std::string bytes, linegrammar::LineObserver* seen);
  // Every line of an opened file into g; the failure noted when memory ran
  // out on the way.
  static void ReadLines(TJGdata& g, platform::TextFileReader& file,
                        linegrammar::LineObserver* seen);
  // Room in the store for the entities of the lines still to come.
  static void MakeRoom(TJGdata& g, const platform::LineBytes& file);
  // One decoded line: cut, matched and carried out.
  // One line's text; `bytes` are its bytes when the file is read in bytes (for
  // the observer).
  static void Line(TJGdata& g, std::u16string_view line, linegrammar::LineObserver* seen,
                   std::string_view bytes = {});
  // The effect of the row that took the line.
  static void Carry(const linegrammar::Row& row, TJGdata& g, const Tokens& t);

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
  // An entity line whose tokens are its record's fields in declared order
  // (circles, arcs, points, marks, block insertions, circular solids): the
  // new record of kind `kind`.
  template <class T>
  static T& Entity(TJGdata& g, EntKind kind, Integer& count, LargeArray<T>& a, const Tokens& t);
};

}  // namespace jww
