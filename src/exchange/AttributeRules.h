// The attribute rules that the commands (S_) and the builders (A_) share: each
// value a caller gives is normalised here, then a command writes its line and a
// builder stores it for the records to come. What is theirs alone stays with
// them (a command keeps a font name on one line; a builder stores it as given).
#pragma once

#include "support/MyFunc.h"

namespace jww {

namespace attributes {

inline constexpr Integer kMaxWidth = 30000;
inline constexpr Integer kMaxRgb = 16777215;

// A line width: -1 takes the host's current one (cur); anything outside 0 to
// 30000 gives 0.
inline Integer Width(Integer wid, Integer cur) {
  const Integer v = wid == -1 ? cur : wid;
  return (v < 0 || v > kMaxWidth) ? 0 : v;
}

// An Mbs code outside 0 to 8 gives 0.
inline Integer MbsCode(Integer mbs) { return (mbs < 0 || mbs > 8) ? 0 : mbs; }

// A font name: empty or "<>" takes the host's current one (cur).
inline const string& Font(const string& fnt, const string& cur) {
  return (fnt.empty() || fnt == u"<>") ? cur : fnt;
}

// A solid's RGB value outside 0 to 16777215 gives 0; from parts, each outside 0
// to 255 taken as 0.
inline Integer SolidRgb(Integer col) { return (col < 0 || col > kMaxRgb) ? 0 : col; }
inline Integer SolidRgb(Integer r, Integer g, Integer b) {
  auto part = [](Integer v) { return (v < 0 || v > 255) ? 0 : v; };
  return MakeRGB(part(r), part(g), part(b));
}

// The attribute flags: bits 1, 2, 4, 8 and 16 ("z1" to "z5"), the rest
// dropped; bit 16 excludes bit 8.
inline Integer FlagBits(Integer att) {
  Integer bits = att & (1 | 2 | 4 | 16);
  if ((att & 8) && !(att & 16)) bits |= 8;
  return bits;
}

}  // namespace attributes

}  // namespace jww
