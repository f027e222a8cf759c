// "did you mean ...?" for a mistyped operation or sub-command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jww {

namespace cli {

// The names nearest to word: those at the smallest edit distance (letters
// compared without case, a swap of two neighbours one edit), when that distance
// is small for the word's length; in the order given, at most three.
std::vector<std::string_view> NearestNames(std::string_view word,
                                           const std::vector<std::string_view>& names);

// " (did you mean A?)", " (did you mean A or B?)", or "" when no name is near.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& names);

}  // namespace cli

}  // namespace jww
