#include "exchange/Tokenizer.h"

namespace jwwread {

void Tokens::Cut(std::u16string_view line) {
  buf_.resize(line.size());  // tokens never hold more than the line
  char16_t* const out = buf_.data();
  std::size_t len = 0;
  std::size_t i = 0;  // the current token
  bool splitting = true;

  for (std::size_t p = 0; p < line.size(); ++p) {
    const char16_t c = line[p];
    if (c < 0x20) {
      // A tab separates like a blank while splitting; every other control character,
      // and a tab inside quoted text, is dropped.
      if (c != u'\t' || !splitting) continue;
    } else if (splitting && c == u'"') {
      splitting = false;
      continue;
    } else if (splitting && c == u'=') {
      out[len++] = c;
      splitting = false;
      continue;
    } else if (c != u' ' || !splitting) {
      // Every other character is kept as it is, half-width katakana included:
      // dropping them would silently cut Japanese texts and names. A surrogate pair
      // is copied as one character; a lone surrogate is kept unchanged.
      out[len++] = c;
      if (c >= 0xD800 && c <= 0xDBFF && p + 1 < line.size() && line[p + 1] >= 0xDC00 &&
          line[p + 1] <= 0xDFFF)
        out[len++] = line[++p];
      continue;
    }
    // A separator while splitting: it ends a non-empty token; runs of separators and
    // leading ones make no empty tokens.
    const std::size_t start = i == 0 ? 0 : end_[i - 1];
    if (len == start) continue;
    if (i + 1 == static_cast<std::size_t>(kMaxTokens)) {
      // The 400th token is complete: the rest of the line is dropped, so nothing is
      // ever stored beyond the last token.
      break;
    }
    end_[i++] = len;
  }
  end_[i] = len;
  n_ = static_cast<Integer>(i) + 1;
}

}  // namespace jwwread
