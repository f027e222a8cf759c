// Pieces of unit MyFunc for the library's own quick paths, its tests and its
// benchmarks.
#pragma once

#include <cstddef>
#include <string_view>

#include "support/MyFunc.h"

namespace myfunc_internal {

// RealToChars the plain way: the number rounded to 15 significant digits by the
// standard library, then laid out. RealToChars takes a quicker way to the same
// text; this one is the reference it is checked against.
std::size_t RealToCharsPlain(Double x, char16_t* out);

// The powers of ten a double holds exactly, 1e0 to 1e22: a plain number of at most
// fifteen digits is its digits as a whole number divided by one of them.
inline constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// StrToRealZ of a text given as its bytes, each one code unit (ASCII): the
// reader takes numbers straight from a line it has not decoded.
Double StrToRealZBytes(std::string_view s);

// Whether s has the form StrToRealZ reads as a number, rather than being a text
// that it reads as 0 for want of one. A number beyond the range of a double has
// the form (and reads as 0).
bool IsRealText(std::u16string_view s);

}  // namespace myfunc_internal
