/*
 * Puts characters lost to an encoding into an English phrase. DescribeSaveLoss takes the counts
 * and lines from the last save, DescribeLoss builds the sentence, and LinesPhrase words its line
 * numbers.
 */
#include "src/exchange/LossWords.h"

#include <algorithm>

#include "src/platform/Platform.h"

namespace jww {

namespace {

constexpr std::size_t kLinesListed = 10;

}  // namespace

std::string LinesPhrase(std::span<const Integer> lines) {
  std::string s = lines.size() == 1 ? "line " : "lines ";
  const std::size_t shown = std::min(lines.size(), kLinesListed);
  for (std::size_t k = 0; k < shown; ++k) {
    // The last number gets " and " only when the list is complete; with 14 lines, ten are joined
    // by commas and " and 4 more" follows.
    if (k) s += k + 1 == shown && shown == lines.size() ? " and " : ", ";
    s += std::to_string(lines[k]);
  }
  if (shown < lines.size()) s += " and " + std::to_string(lines.size() - shown) + " more";
  return s;
}

std::string DescribeLoss(Integer characters, const std::string& encoding,
                         const std::string& replacement, std::span<const Integer> lines) {
  // Characters and lines take their plurals separately, as one line can lose several characters.
  return std::to_string(characters) +
         (characters == 1 ? " character that " + encoding + " cannot hold was"
                          : " characters that " + encoding + " cannot hold were") +
         " written as " + replacement + " in " + LinesPhrase(lines);
}

std::string DescribeSaveLoss(const TJGdata& g) {
  if (g.SaveLostChars() == 0) return "";
  return g.MojiCode ? DescribeLoss(g.SaveLostChars(), "UTF-8", "U+FFFD", g.SaveLostLines())
                    : DescribeLoss(g.SaveLostChars(), platform::AnsiCodePageName(), "\"?\"",
                                   g.SaveLostLines());
}

}  // namespace jww
