// Cutting one line of the exchange file into its tokens.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/MyFunc.h"

namespace jww {

namespace jwwread {

// A line holds at most this many tokens.
inline constexpr Integer kMaxTokens = 400;

// What a character does while a line is split into tokens: it is kept in the
// token, it separates tokens (blank, tab), it ends the splitting dropped
// (double quote) or kept ("="), or it is dropped (the other control
// characters). Every character from U+0080 on is kept. The reader's quick way
// for lines of numbers goes by the same classes.
enum class CharClass : unsigned char { kKeep, kSeparator, kQuote, kEquals, kDrop };

namespace classes_detail {
constexpr std::array<CharClass, 128> Make() {
  std::array<CharClass, 128> c{};
  for (int k = 0; k < 0x20; ++k) c[static_cast<std::size_t>(k)] = CharClass::kDrop;
  c[u'\t'] = CharClass::kSeparator;
  c[u' '] = CharClass::kSeparator;
  c[u'"'] = CharClass::kQuote;
  c[u'='] = CharClass::kEquals;
  return c;
}
inline constexpr std::array<CharClass, 128> kClasses = Make();
}  // namespace classes_detail

constexpr CharClass ClassOf(char16_t c) {
  return c < 128 ? classes_detail::kClasses[c] : CharClass::kKeep;
}

// The tokens of one line. They are views into one buffer that is reused from line
// to line, so cutting a line allocates nothing once the buffer has grown to the
// longest line; the views stay valid until the next Cut.
class Tokens {
 public:
  // Cuts the line: blanks and tabs separate tokens while splitting is on; a double
  // quote (dropped) or an "=" (kept) turns splitting off, so the rest of the line,
  // blanks and quotes included, belongs to the current token. Control characters
  // other than a separating tab are dropped.
  void Cut(std::u16string_view line);

  // The token count n: the index of the last token plus one, so a blank at the end
  // of a line counts an empty last token.
  Integer n() const { return n_; }

  // Token k; empty for k outside 0..n-1.
  std::u16string_view operator[](Integer k) const {
    if (k < 0 || k >= n_) return {};
    const std::size_t b = k == 0 ? 0 : end_[static_cast<std::size_t>(k) - 1];
    return std::u16string_view(buf_.data() + b, end_[static_cast<std::size_t>(k)] - b);
  }

  // An empty or all-blank line: one token, and that one empty.
  bool Blank() const { return n_ == 1 && end_[0] == 0; }

 private:
  std::u16string buf_;                         // the tokens, one after another
  std::array<std::size_t, kMaxTokens> end_{};  // where each token ends in buf_
  Integer n_ = 0;
};

}  // namespace jwwread

}  // namespace jww
