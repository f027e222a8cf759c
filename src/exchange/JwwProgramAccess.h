// What the exchange program and the form kit's preview read of TJGdata beyond
// the public interface: the reader with an observer told of every line, the
// reader on bytes already in memory (standard input) or on the lines a command
// buffer would write, an object primed as the host that carries out lines
// written back, the colour table, and the private attribute state for dump.
// Tools use the public interface only.
#pragma once

#include <algorithm>
#include <string>

#include "exchange/JwwGaibu.h"
#include "src/exchange/LineForms.h"

namespace jww {

namespace linegrammar {
class LineObserver;
}

// The private attribute state, in declared order, one field a line.
// clang-format off
#define JWW_ATTRIBUTE_FIELDS(X) \
  X(w_FlgLGrp) \
  X(w_FlgLay) \
  X(w_FlgCol) \
  X(w_FlgLtp) \
  X(w_FlgWid) \
  X(w_FlgMjs) \
  X(w_FlgMbs) \
  X(w_FlgFont) \
  X(w_FlgPCol) \
  X(w_FlgSCol) \
  X(w_IPNo) \
  X(w_LGrp) \
  X(w_Lay) \
  X(w_Col) \
  X(w_Ltp) \
  X(w_Wid) \
  X(w_Mjs) \
  X(w_MjsW) \
  X(w_MjsH) \
  X(w_MjsD) \
  X(w_MjsC) \
  X(w_Mbs) \
  X(w_Font) \
  X(w_Attr) \
  X(w_CrvNo) \
  X(w_CrvFl) \
  X(w_DimFl) \
  X(w_PtCol) \
  X(w_SlCol)
// clang-format on

namespace detail {

struct ProgramAccess {
  // Calls f(name, value) for every private attribute field in declared order.
  template <class F>
  static void ForEachAttributeField(const TJGdata& g, F&& f) {
#define JWW_PROGRAM_ACCESS_VISIT(name) f(#name, g.name);
    JWW_ATTRIBUTE_FIELDS(JWW_PROGRAM_ACCESS_VISIT)
#undef JWW_PROGRAM_ACCESS_VISIT
  }

  // OpenTempFile, telling `seen` how each line was taken.
  static bool OpenTempFileSeen(TJGdata& g, const string& fn, linegrammar::LineObserver& seen);
  // Reads a file's bytes already in memory (standard input) as OpenTempFile
  // reads a file, with its result, telling `seen` (when given) of every line.
  static bool LoadTempBytes(TJGdata& g, std::string bytes,
                            linegrammar::LineObserver* seen = nullptr);
  // Reads into `into`, line by line as a file's, the lines that `from`'s
  // command buffer would write: what a tool's commands draw, without a file.
  static void ReadWrittenLines(TJGdata& into, const TJGdata& from) {
    lineforms::ForEachWrittenLine(
        from.t_Mem, static_cast<std::size_t>(std::max<Integer>(from.t_MemN, 0)),
        [&into](const CommandBuffer::Stored& entry, const CommandBuffer::Stored& text) {
          into.ReadTempLine(entry.Text() + text.Text());
        });
  }
  // Makes `g`, just made, the host about to carry out the lines a tool wrote
  // back once `handed` was handed over: the handed-over header and layer
  // tables, and the host's current attributes (the Cur fields) in force for
  // the first entity read, as the host carries out lines in its own. No
  // entity is copied.
  static void PrimeAsHost(TJGdata& g, const TJGdata& handed);
  // The RGB value of a colour code, as the builders take it for aCol.
  static Integer ColRGB(TJGdata& g, Integer code) { return g.ColRGB(code); }
};

}  // namespace detail

}  // namespace jww
