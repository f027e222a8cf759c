// Unit MyFunc: the support routines shared by the exchange library and the tool.
// Positions are 0-based and count UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/JwwExport.h"

using Integer = std::int32_t;
using Double = double;
using Boolean = bool;
using string = std::u16string;

// The tolerance of the tool, the write commands and the builders. It is held in
// extended precision so that the double nearest to 1e-10 lies just above it.
inline constexpr long double kTolerance = 1e-10L;

// |d| < kTolerance, compared in extended precision.
inline bool BelowTolerance(long double v) { return (v < 0 ? -v : v) < kTolerance; }
// |d| <= kTolerance, compared in extended precision.
inline bool NearZero(long double v) { return (v < 0 ? -v : v) <= kTolerance; }
// Two points coincide when both coordinate differences are below the tolerance.
inline bool PointsCoincide(Double xa, Double ya, Double xb, Double yb) {
  return BelowTolerance(static_cast<long double>(xa) - xb) &&
         BelowTolerance(static_cast<long double>(ya) - yb);
}

JWW_API Integer StrToIntZ(std::u16string_view s);
JWW_API string IntToText(Integer n);
JWW_API Double StrToRealZ(std::u16string_view s);
JWW_API string RealToText(Double x);
// RealToText(x) written at out, which has room for kRealTextRoom code units;
// gives the number written. For lines that collect their fields in one buffer.
inline constexpr std::size_t kRealTextRoom = 32;
JWW_API std::size_t RealToChars(Double x, char16_t* out);
JWW_API Double PointDistance(Double x1, Double y1, Double x2, Double y2);
JWW_API Integer TextLength(const string& s);
JWW_API string TextCharAt(const string& s, Integer i);
JWW_API Integer TextPos(const string& sub, const string& s);
JWW_API string TextFrom(const string& s, Integer i);
JWW_API string TextMid(const string& s, Integer i, Integer n);
JWW_API string StripBlanks(const string& s);
JWW_API Boolean IsHalfWidth(const string& c);
JWW_API Integer SurrogateKind(char16_t c);
JWW_API Boolean FileThere(const string& name);
JWW_API Boolean FileErase(const string& name);
JWW_API Boolean EscapeDown();
JWW_API string ProgramDir();
JWW_API Integer MakeRGB(Integer r, Integer g, Integer b);
