// The characters that writing a drawing in the ANSI code page turns into "?",
// found before the user takes the file for a faithful copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace jww {

namespace cli {

// Characters of text that the code page cannot hold; a surrogate pair counts as
// one character, as it is written as one "?".
long UnmappableCharacters(std::u16string_view text);

struct CodePageLoss {
  long characters = 0;
  std::vector<long> lines;  // the written lines that lost any, numbered from 1
};

// What SaveTempFile loses of g's command buffer when it writes in the code page
// (MojiCode false); nothing when it writes UTF-8.
CodePageLoss SaveLosses(const TJGdata& g);

// The same for lines written as they stand.
CodePageLoss LinesLosses(const std::vector<string>& lines);

// "2 characters that CP932 cannot hold were written as \"?\" in lines 3 and 7";
// at most ten line numbers are listed.
std::string DescribeLoss(const CodePageLoss& loss);

}  // namespace cli

}  // namespace jww
