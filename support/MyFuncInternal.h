// Pieces of unit MyFunc that only its tests and benchmarks call.
#pragma once

#include <cstddef>

#include "support/MyFunc.h"

namespace myfunc_internal {

// RealToChars the plain way: the number rounded to 15 significant digits by the
// standard library, then laid out. RealToChars takes a quicker way to the same
// text; this one is the reference it is checked against.
std::size_t RealToCharsPlain(Double x, char16_t* out);

}  // namespace myfunc_internal
