// Unit MyFunc: the support routines shared by the exchange library and its tools.
// Positions are 0-based and count UTF-16 code units. Every routine is total: bad
// input gives the fallback its comment names, and nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/JwwExport.h"

namespace jww {

// The host's scalar types under the names its documentation uses. The text type
// lives in namespace jww only, so that a tool's `using namespace std;` meets no
// second `string`: write jww::string (it is std::u16string).
using Integer = std::int32_t;   // 32-bit signed
using Double = double;          // 64-bit IEEE
using Boolean = bool;           // one byte
using string = std::u16string;  // a text of UTF-16 code units

// The tolerance of the tool, the write commands and the builders. It is held in
// extended precision so that the double nearest to 1e-10 lies just above it.
inline constexpr long double kTolerance = 1e-10L;

// |v| < kTolerance, compared in extended precision.
inline bool BelowTolerance(long double v) { return (v < 0 ? -v : v) < kTolerance; }
// |v| <= kTolerance, compared in extended precision.
inline bool NearZero(long double v) { return (v < 0 ? -v : v) <= kTolerance; }
// Two points coincide when both coordinate differences are below the tolerance.
inline bool PointsCoincide(Double xa, Double ya, Double xb, Double yb) {
  return BelowTolerance(static_cast<long double>(xa) - xb) &&
         BelowTolerance(static_cast<long double>(ya) - yb);
}

// Numbers

// The whole text as an integer: optional leading blanks (U+0020 only), an
// optional "+" or "-", then decimal digits within the 32-bit signed range, or a
// hexadecimal number after "$", "x", "X", "0x" or "0X" of at most 32 bits, taken
// as a bit pattern ("$FFFFFFFF" is -1; a sign before it negates the pattern).
// Nothing may follow, not even a blank. Anything else, the empty text and an
// out-of-range value give 0.
JWW_API Integer StrToIntZ(std::u16string_view s);
// n in decimal digits, "-" before a negative value, no grouping.
JWW_API string IntToText(Integer n);
// The whole text as a real: optional leading blanks (U+0020 only), an optional
// sign, digits with an optional fraction after "." (5. and .5 are read), an
// optional exponent ("E" or "e", optional sign, at least one digit); the nearest
// double. The full stop is the only decimal separator. Nothing may follow, not
// even a blank. Anything else, the empty text and a value beyond the range of a
// double give 0.
JWW_API Double StrToRealZ(std::u16string_view s);
// x with at most 15 significant digits, trailing zeros dropped, a whole number
// without separator (50, 12.5). Magnitudes from 0.0001 up to 15 integer digits
// are written plainly, others as the first digit, the rest after ".", "E" and
// the exponent with "-" only when negative and no leading zeros (1E-5, 1.5E20).
// The separator is always the full stop, which the exchange file's reader takes.
// Zero, negative zero and a value that is no finite number give "0". Beyond
// 1.79769313486231E308 the digits are rounded toward zero, to that number: to
// nearest they would name a number past the largest double.
JWW_API string RealToText(Double x);
// RealToText(x) written at out, which has room for kRealTextRoom code units;
// gives the number written. For lines that collect their fields in one buffer.
inline constexpr std::size_t kRealTextRoom = 32;
JWW_API std::size_t RealToChars(Double x, char16_t* out);
// The same text in bytes (it is all ASCII), for lines collected as bytes.
JWW_API std::size_t RealToChars(Double x, char* out);
// The distance from (x1, y1) to (x2, y2), computed in extended precision.
JWW_API Double PointDistance(Double x1, Double y1, Double x2, Double y2);
// r + g * 256 + b * 65536, the packed RGB value of the exchange file; no range
// checks (out-of-range parts wrap around in 32 bits).
JWW_API Integer MakeRGB(Integer r, Integer g, Integer b);

// Texts

// The number of code units of s.
JWW_API Integer TextLength(const string& s);
// The code unit at position i as a text of length 1; the empty text for an i
// outside s.
JWW_API string TextCharAt(const string& s, Integer i);
// The position of the first occurrence of sub within s; -1 when sub does not
// occur or either text is empty.
JWW_API Integer TextPos(const string& sub, const string& s);
// The rest of s from position i: all of s for a negative i, the empty text for an
// i at or past the end.
JWW_API string TextFrom(const string& s, Integer i);
// n code units of s from position i, cut at the end of s; a negative i counts as
// 0, and n <= 0 gives the empty text.
JWW_API string TextMid(const string& s, Integer i, Integer n);
// s without blanks (U+0020), ideographic spaces (U+3000) and code units below
// U+0020. The text commands use it to tell an empty text.
JWW_API string StripBlanks(const string& s);
// True for a one-unit text from U+0020 to U+007E or from U+FF61 to U+FF9F
// (half-width katakana); false for any other text, the empty one included.
JWW_API Boolean IsHalfWidth(const string& c);
// 1 for a high surrogate (U+D800 to U+DBFF), 2 for a low one (U+DC00 to
// U+DFFF), 0 for any other code unit.
JWW_API Integer SurrogateKind(char16_t c);

// The system

// False for an empty name; otherwise whether a file (not a directory) of that
// name exists.
JWW_API Boolean FileThere(const string& name);
// False for an empty name; otherwise deletes the file: true when it was deleted,
// false on any failure.
JWW_API Boolean FileErase(const string& name);
// Whether the Escape key is held down at the moment of the call (the keyboard's
// live state, not a queued key press). False where there is no keyboard to ask:
// no desktop, or on POSIX no X11 library or display.
JWW_API Boolean EscapeDown();
// The directory of the running program's file, ending in its path separator
// (not the working directory): where the host puts the exchange file, so a tool
// reads ProgramDir() + u"JWC_TEMP.TXT". Empty when the program's path cannot be
// found.
JWW_API string ProgramDir();

}  // namespace jww

// The names of the host's interface, usable unqualified by a tool written to
// it; everything else of the library stays in namespace jww.
using jww::Boolean;
using jww::Double;
using jww::Integer;

using jww::EscapeDown;
using jww::FileErase;
using jww::FileThere;
using jww::IntToText;
using jww::IsHalfWidth;
using jww::MakeRGB;
using jww::PointDistance;
using jww::ProgramDir;
using jww::RealToText;
using jww::StripBlanks;
using jww::StrToIntZ;
using jww::StrToRealZ;
using jww::SurrogateKind;
using jww::TextCharAt;
using jww::TextFrom;
using jww::TextLength;
using jww::TextMid;
using jww::TextPos;
