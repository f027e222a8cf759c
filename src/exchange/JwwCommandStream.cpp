// The command buffer, the write-side attribute state, the layer, colour, line-type,
// width, segment, comment and area commands, and writing the exchange file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "src/exchange/CommandBufferWriting.h"
#include "src/exchange/AttributeRules.h"
#include "src/exchange/CommandLine.h"
#include "src/exchange/GeometryRules.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/LineForms.h"
#include "src/exchange/Slots.h"
#include "src/platform/Platform.h"
#include "support/MyFunc.h"

namespace jww {

namespace cmdline {

// The count names the slot, as in an array of strings with a count; the
// buffer's slots follow the growth rule of every array with a count.
void Append(TJGdata& g, std::u16string_view entry) {
  const std::size_t index = slots::NextIndex(g.t_MemN);
  detail::CommandBufferWriting::Store(g.t_Mem, index, entry);
  g.t_MemN = static_cast<Integer>(index + 1);
}

void Append(TJGdata& g, const Line& line) {
  const std::size_t index = slots::NextIndex(g.t_MemN);
  line.StoreInto(g.t_Mem, index);
  g.t_MemN = static_cast<Integer>(index + 1);
}

string OneLine(std::u16string_view s) {
  string r(s);
  for (char16_t& c : r)
    if (c == u'\r' || c == u'\n') c = u' ';
  return r;
}

void KeepApart(string& line) {
  if (!line.empty() && line.back() == lineforms::kTextQuote) line += u'\t';
}

}  // namespace cmdline

namespace {

// Layer groups and layers are written in upper-case hexadecimal without leading
// zeros; a negative number as its 32-bit pattern, so -1 gives FFFFFFFF.
string Hex(Integer v) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  auto u = static_cast<std::uint32_t>(v);
  char16_t buf[8];
  int n = 0;
  do {
    buf[n++] = kDigits[u & 0xFu];
    u >>= 4;
  } while (u != 0);
  string r;
  r.reserve(static_cast<std::size_t>(n));
  while (n > 0) r += buf[--n];
  return r;
}

// One entry onto the file's current line: one of ASCII as the bytes it is, any
// other through the file's encoding (`units` is reused for its code units).
void WriteEntry(platform::TextFileWriter& file, const CommandBuffer::Stored& e, string& units) {
  if (e.ascii) {
    file.AppendAscii(std::string_view(e.bytes, e.units));
  } else {
    units.resize(e.units);
    std::memcpy(units.data(), e.bytes, 2 * e.units);
    file.Append(units);
  }
}

// The caller's number plus an offset, wrapping like the host's own 32-bit
// arithmetic instead of overflowing.
Integer AddWrapping(Integer v, Integer add) {
  return static_cast<Integer>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(add));
}

}  // namespace

void TJGdata::SendMem(const string& s) { cmdline::Append(*this, s); }

void TJGdata::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0;
  w_Lay = 0;
  w_Col = 1;
  w_Ltp = 1;
  w_Wid = 0;
  w_Mjs = 1;
  w_MjsW = 2.0;
  w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_MjsC = 1;
  w_Mbs = 0;
  w_Font = string(lineforms::kDefaultFont);
  w_PtCol = 1;
  w_SlCol = 0;
}

void TJGdata::S_Comment(const string& s) {
  string line(lineforms::kCommentKey);
  line += cmdline::OneLine(s);
  cmdline::KeepApart(line);
  cmdline::Append(*this, line);
}

void TJGdata::S_Area() {
  string line(lineforms::kAreaKey);
  line += u' ';
  cmdline::Append(*this, cmdline::Line(line).Reals({AreaX1, AreaY1, AreaX2, AreaY2}));
}

void TJGdata::S_LGrp(Integer lgrp) {
  if (cmdline::SendChanged(*this, w_FlgLGrp, w_LGrp, lgrp,
                           [&] { return string(lineforms::kLayerGroupKey) + Hex(lgrp); }))
    w_FlgLay = true;  // a layer is addressed within its group: state it again
}

void TJGdata::S_Lay(Integer lay) {
  cmdline::SendChanged(*this, w_FlgLay, w_Lay, lay,
                       [&] { return string(lineforms::kLayerKey) + Hex(lay); });
}

void TJGdata::S_Col(Integer col, Integer mode) {
  const Integer v = (mode == 1) ? ConvCol(col) : col;
  // A plain colour puts the next solid colour out again.
  if (cmdline::SendChanged(*this, w_FlgCol, w_Col, v,
                           [&] { return string(lineforms::kColourKey) + IntToText(v); }))
    w_FlgSCol = false;
}

void TJGdata::S_Ltp(Integer ltp, Integer mode) {
  const Integer v = (mode == 1) ? ConvLtp(ltp) : ltp;
  cmdline::SendChanged(*this, w_FlgLtp, w_Ltp, v,
                       [&] { return string(lineforms::kLineTypeKey) + IntToText(v); });
}

void TJGdata::S_Wid(Integer wid) {
  if (!WidF) return;  // the host stated no width: leave its own
  const Integer v = attributes::Width(wid, CurWid);
  cmdline::SendChanged(*this, w_FlgWid, w_Wid, v,
                       [&] { return string(lineforms::kWidthKey) + IntToText(v); });
}

Integer TJGdata::ConvCol(Integer col) {
  if (col <= 0) return CurCol;
  if (col <= 9) return col;
  return AddWrapping(col, 91);  // 10 gives 101
}

Integer TJGdata::ConvLtp(Integer ltp) {
  if (ltp <= 0) return CurLtp;
  if (ltp <= 9) return ltp;
  if (ltp <= 18) return ltp + 1;  // 10 gives 11
  return AddWrapping(ltp, 12);    // 19 gives 31
}

void TJGdata::S_Line(Double x1, Double y1, Double x2, Double y2) {
  if (!geometry::AllFinite({x1, y1, x2, y2})) return;
  if (PointsCoincide(x1, y1, x2, y2)) return;  // zero length
  cmdline::Append(*this, cmdline::Line(u"").Reals({x1, y1, x2, y2}));
}

void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  detail::CommandBufferWriting::Release(t_Mem);
}

Boolean TJGdata::SaveTempFile(const string& fn) {
  bool written = false;
  lastSaveLostChars_ = 0;
  lastSaveLostLines_.clear();
  fileFailure_ = {};
  try {
    // The entries are encoded straight into the file as it is written, so a
    // large buffer is never copied as a second list of texts or as its bytes.
    platform::TextFileWriter file(fn, MojiCode);
    if (t_MemN <= 0) {
      file.Append(lineforms::kEmptyFile);
      file.EndLine();
    } else {
      lineforms::ForEachWrittenLine(
          t_Mem, static_cast<std::size_t>(t_MemN),
          [&file, units = string()](const CommandBuffer::Stored& entry,
                                    const CommandBuffer::Stored& text) mutable {
            WriteEntry(file, entry, units);
            WriteEntry(file, text, units);
            file.EndLine();
          });
    }
    written = file.Commit();
    if (written) {
      const platform::TextLosses& lost = file.Losses();
      lastSaveLostChars_ = static_cast<Integer>(
          std::min<std::size_t>(lost.characters, std::numeric_limits<Integer>::max()));
      try {
        lastSaveLostLines_.assign(lost.lines.begin(), lost.lines.end());
      } catch (...) {
        lastSaveLostLines_.clear();  // the file stands; only the list of lines is lost
      }
    } else {
      fileFailure_ = file.Failure();
    }
  } catch (...) {
    written = false;
    fileFailure_ = platform::OutOfMemory(jww::FileFault::CannotWrite);
  }
  // A failed save leaves the file as it was, which the host takes as a
  // Cancel: the writer never puts a file cut short in its place, so removing
  // it would only lose what the user had.
  return Succeeded(fn);
}

Integer TJGdata::SaveLostChars() const { return lastSaveLostChars_; }

std::span<const Integer> TJGdata::SaveLostLines() const { return lastSaveLostLines_; }

}  // namespace jww
