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

// StrToRealZ of a text given as its bytes, each one code unit (ASCII): the
// reader takes numbers straight from a line it has not decoded.
Double StrToRealZBytes(std::string_view s);

}  // namespace myfunc_internal
