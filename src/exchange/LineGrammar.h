// The grammar of an exchange-file line as the reader takes it: the matching
// order of token 0 and the token count, row by row. The reader carries out the
// row that takes a line, the audit explains the lines no row takes, and the
// quick way for lines of numbers asks it which first characters only the
// segment row can take. Internal to the library and its tools.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "src/platform/Platform.h"
#include "support/MyFunc.h"

namespace jww {

namespace linegrammar {

// What a row does with the line that it takes; the reader holds one operation
// per effect, in this order.
#define JWW_ROW_EFFECTS(X)                                                                         \
  X(File)                                                                                          \
  X(Jikukaku)                                                                                      \
  X(LGrpScale) X(SheetSize) X(MojiWidth) X(MojiHeight) X(MojiDepth) X(MojiColour) X(Zusun) X(Area) \
      X(RgbTable) X(LGrpName) X(LayName) X(LGrp) X(Lay) X(Colour) X(LineType) X(Width) X(Font)     \
          X(TextType) X(MbsCode) X(AttrFlag) X(PointColour) X(PolylineOpen) X(DimensionOpen)       \
              X(Close) X(IndPoint) X(IndPointTag) X(Circle) X(Arc) X(Text) X(Point) X(Mark)        \
                  X(Block) X(Solid2Line) X(Solid3Line) X(Solid4Line) X(SolidC) X(SolidE) X(SolidO) \
                      X(SolidG) X(Segment)

enum class Effect : std::uint8_t {
#define JWW_EFFECT_ENUM(name) name,
  JWW_ROW_EFFECTS(JWW_EFFECT_ENUM)
#undef JWW_EFFECT_ENUM
};

// How a row tests token 0 against its key.
enum class Test : std::uint8_t {
  Contains,    // the key anywhere in token 0
  Is,          // token 0 is the key
  StartsWith,  // token 0 begins with the key
  Anything,    // no key: any token 0
};

// How a row tests the token count n against its number.
enum class Count : std::uint8_t { Any, AtLeast, Exactly };

// Who writes the lines a row takes: the host alone (its header, its names, the
// indicated points, block insertions), or also a tool, through the library's
// commands. A host takes back from a tool only what a command can write.
enum class Writer : std::uint8_t { HostOnly, HostOrTool };

// One row of the matching order. A row that takes several keys (the flag keys,
// the text keys) stands once per key.
struct Row {
  Test test;
  std::u16string_view key;
  Count count;
  Integer n;
  Effect effect;
  const char* what;  // what the row reads, in a few words ("circle", "sheet size")
  Writer writer;
};

// The rows, top to bottom: the first row whose key and count both hold takes
// the line. A row whose key holds but whose count does not lets the later rows
// try, so a line of four tokens that nothing else takes ends in the segment row.
std::span<const Row> Rows();

// The last row: any four tokens are a line segment (or the dimension line).
const Row& SegmentRow();

// The row that takes a line with token 0 `t0` and `n` tokens; null when none does.
const Row* Match(std::u16string_view t0, Integer n);

// The rows whose key holds for `t0` but whose count does not hold for `n`, in
// the order tried, up to the row that takes the line (or all of them when none
// does): why a line was passed over or fell through to the segment row.
std::vector<const Row*> CountMisses(std::u16string_view t0, Integer n);

// Whether a line whose token 0 begins with the ASCII character `c`, and that
// holds neither a double quote nor an "=" (either ends the splitting), can be
// taken by no row but the segment row: derived from the rows, so a new key
// beginning with such a character takes its lines back from the quick way.
bool OnlySegmentStartsWith(char c);

// What the reader tells an observer about each line that it reads: the token
// count, token 0 and the row that took it. A line read from its bytes (four
// ASCII tokens, which only the segment row takes, numbers or not) is told
// without token 0 and text, with its bytes instead.
struct LineSeen {
  bool blank = false;  // an empty or all-blank line, tried against no row
  bool fromBytes = false;
  Integer tokens = 0;
  std::u16string_view token0;
  const Row* row = nullptr;  // null: no row took the line
  std::u16string_view text;  // the line as decoded; empty for a line read from its bytes
  // The line's bytes in a file read in bytes (UTF-8, the ANSI code page): for a
  // line read from its bytes with its line break, for any other without; empty
  // in UTF-16.
  std::string_view bytes;
};

class LineObserver {
 public:
  // Once the file is open: the encoding it is read in.
  virtual void Opened(platform::TextEncoding) {}
  virtual void Seen(const LineSeen& line) = 0;
  // Whether the reader carries out a line that `row` takes, asked before Seen
  // (which is told of the line either way): the host's reading of a file
  // written back passes over the lines no command writes.
  virtual bool Carries(const Row&) { return true; }

 protected:
  ~LineObserver() = default;
};

}  // namespace linegrammar

}  // namespace jww
