#include "src/exchange/Tokenizer.h"

namespace jww {

namespace jwwread {

namespace {

bool HighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool LowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

void Tokens::Cut(std::u16string_view line) {
  // Tokens never hold more than the line; the buffer only ever grows.
  if (buf_.size() < line.size()) buf_.resize(line.size() + line.size() / 2 + 16);
  char16_t* const out = buf_.data();
  std::size_t len = 0;
  std::size_t i = 0;      // the current token
  std::size_t start = 0;  // where it begins in the buffer
  std::size_t p = 0;
  const std::size_t size = line.size();

  // While splitting: blanks and tabs separate tokens; a double quote (dropped) or
  // an "=" (kept) ends the splitting.
  for (; p < size; ++p) {
    const char16_t c = line[p];
    const CharClass cls = ClassOf(c);
    if (cls == CharClass::kKeep) {
      // Every other character is kept as it is, half-width katakana included:
      // dropping them would silently cut Japanese texts and names. A surrogate pair
      // is copied as one character; a lone surrogate is kept unchanged.
      out[len++] = c;
      if (HighSurrogate(c) && p + 1 < size && LowSurrogate(line[p + 1])) out[len++] = line[++p];
    } else if (cls == CharClass::kSeparator) {
      // A separator ends a non-empty token; runs of separators and leading ones
      // make no empty tokens.
      if (len == start) continue;
      if (i + 1 == static_cast<std::size_t>(kMaxTokens)) {
        // The 400th token is complete: the rest of the line is dropped, so nothing
        // is ever stored beyond the last token.
        p = size;
        break;
      }
      end_[i++] = len;
      start = len;
    } else if (cls == CharClass::kQuote) {
      ++p;
      break;
    } else if (cls == CharClass::kEquals) {
      out[len++] = c;
      ++p;
      break;
    }
    // kDrop: control characters are dropped.
  }
  // Once splitting is off, the rest of the line belongs to the current token,
  // blanks and quotes included; control characters, tabs among them, are dropped.
  for (; p < size; ++p) {
    const char16_t c = line[p];
    if (c >= 0x20) out[len++] = c;
  }
  end_[i] = len;
  n_ = static_cast<Integer>(i) + 1;
}

}  // namespace jwwread

}  // namespace jww
