// Unit MyFunc: the support routines shared by the exchange library and the tool.
// Positions are 0-based and count UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

Integer StrToIntZ(std::u16string_view s);
string IntToText(Integer n);
Double StrToRealZ(std::u16string_view s);
string RealToText(Double x);
// RealToText(x) written at out, which has room for kRealTextRoom code units;
// gives the number written. For lines that collect their fields in one buffer.
inline constexpr std::size_t kRealTextRoom = 32;
std::size_t RealToChars(Double x, char16_t* out);
Double PointDistance(Double x1, Double y1, Double x2, Double y2);
Integer TextLength(const string& s);
string TextCharAt(const string& s, Integer i);
Integer TextPos(const string& sub, const string& s);
string TextFrom(const string& s, Integer i);
string TextMid(const string& s, Integer i, Integer n);
string StripBlanks(const string& s);
Boolean IsHalfWidth(const string& c);
Integer SurrogateKind(char16_t c);
Boolean FileThere(const string& name);
Boolean FileErase(const string& name);
Boolean EscapeDown();
Integer MakeRGB(Integer r, Integer g, Integer b);
