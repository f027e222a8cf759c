// The quick way for the lines most drawings are made of: four plain numbers,
// recognised and read straight from the file's bytes, without decoding the line
// or cutting it into tokens. It must take exactly the lines that the segment row
// takes once decoded and cut, and read their numbers as StrToRealZ reads them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "support/MyFunc.h"

namespace jww {

namespace quickline {

// The line at the start of `ahead` when it is exactly four tokens of printable
// ASCII that only the segment row can take (neither a quote nor an "=", token 0
// beginning with a character no key begins with), separated by blanks or tabs,
// and ended by CR LF, a lone CR or LF, or the end of the bytes when `aheadIsAll`:
// the bytes it spans, its break included, with its four tokens read as numbers.
// 0, with `numbers` undefined, for any other line, and for a line that may go on
// behind `ahead` (aheadIsAll false and no break in sight).
std::size_t Read(std::string_view ahead, bool aheadIsAll, std::array<Double, 4>& numbers);

}  // namespace quickline

}  // namespace jww
