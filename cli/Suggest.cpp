#include "cli/Suggest.h"

#include <algorithm>
#include <cctype>

namespace jww {

namespace cli {

namespace {

constexpr std::size_t kMostShown = 3;

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Beyond this many edits a name is another word, not a typing slip.
std::size_t MostEdits(std::string_view word) { return std::max<std::size_t>(1, word.size() / 3); }

// A word longer than this is no mistyped name: nothing is compared with it, so
// that a hostile word costs no more than reading it.
constexpr std::size_t kLongestWord = 64;

// Edits (insertion, deletion, change, swap of neighbours) from a to b. Three
// rows of b's length: the swap looks two rows back.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t w = b.size() + 1;
  std::vector<std::size_t> before(w), last(w), row(w);
  for (std::size_t j = 0; j < w; ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j < w; ++j) {
      const std::size_t change = SameLetter(a[i - 1], b[j - 1]) ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && SameLetter(a[i - 1], b[j - 2]) && SameLetter(a[i - 2], b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

// Whether b can be within `most` edits of a at all: each edit changes the
// length by one at most.
bool WithinReach(std::string_view a, std::string_view b, std::size_t most) {
  const std::size_t longer = std::max(a.size(), b.size()), shorter = std::min(a.size(), b.size());
  return longer - shorter <= most;
}

}  // namespace

std::vector<std::string_view> NearestNames(std::string_view word,
                                           const std::vector<std::string_view>& names) {
  std::vector<std::string_view> nearest;
  if (word.size() > kLongestWord) return nearest;
  const std::size_t most = MostEdits(word);
  std::size_t best = most + 1;
  for (std::string_view name : names) {
    if (!WithinReach(word, name, most)) continue;
    const std::size_t d = EditDistance(word, name);
    if (d < best) {
      best = d;
      nearest.clear();
    }
    if (d == best && nearest.size() < kMostShown &&
        std::find(nearest.begin(), nearest.end(), name) == nearest.end())
      nearest.push_back(name);
  }
  return nearest;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& names) {
  const std::vector<std::string_view> nearest = NearestNames(word, names);
  if (nearest.empty()) return "";
  std::string s = " (did you mean ";
  for (std::size_t k = 0; k < nearest.size(); ++k) {
    // Three names read "A, B or C": the comma comes at k = 1 and "or" at k = 2.
    if (k) s += k + 1 == nearest.size() ? " or " : ", ";
    s += nearest[k];
  }
  return s + "?)";
}

}  // namespace cli

}  // namespace jww
