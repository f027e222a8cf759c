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

// Edits (insertion, deletion, change, swap of neighbours) from a to b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t w = b.size() + 1;
  std::vector<std::size_t> d((a.size() + 1) * w);
  auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * w + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = SameLetter(a[i - 1], b[j - 1]) ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
      if (i > 1 && j > 1 && SameLetter(a[i - 1], b[j - 2]) && SameLetter(a[i - 2], b[j - 1]))
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
    }
  }
  return at(a.size(), b.size());
}

// Beyond this many edits a name is another word, not a typing slip.
std::size_t MostEdits(std::string_view word) { return std::max<std::size_t>(1, word.size() / 3); }

}  // namespace

std::vector<std::string_view> NearestNames(std::string_view word,
                                           const std::vector<std::string_view>& names) {
  std::vector<std::string_view> nearest;
  std::size_t best = MostEdits(word) + 1;
  for (std::string_view name : names) {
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
    if (k) s += k + 1 == nearest.size() ? " or " : ", ";
    s += nearest[k];
  }
  return s + "?)";
}

}  // namespace cli

}  // namespace jww
