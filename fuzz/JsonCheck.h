// A strict check of a JSON text (RFC 8259), written apart from the program's
// JSON writer so that it judges the writer's output: one value, optionally
// surrounded by whitespace; strings of valid UTF-8 without raw control
// characters; every escape well formed (a \u escape of a lone surrogate is
// grammatical, and the dump relies on that); numbers in JSON's own form.
#pragma once

#include <cstddef>
#include <string_view>

namespace jww {

namespace fuzzsupport {

// A recursive-descent recogniser that builds no value and keeps only a cursor into the text. Valid
// skips whitespace, lets Value choose a rule from the next character, and accepts only if the
// cursor then reaches the end. A rule starts on its own first character and, on success, leaves
// the cursor just past its last. After a failure the cursor may stand anywhere, so false goes
// straight up and nothing is retried.
class JsonCheck {
 public:
  static bool Valid(std::string_view text) {
    JsonCheck c(text);
    c.Space();
    if (!c.Value(0)) return false;
    c.Space();
    return c.i_ == text.size();
  }

 private:
  // Bounds the recursion. The outermost value has depth 0, so 65 nested arrays pass if the
  // innermost is empty, but anything inside that one is refused.
  static constexpr int kDeepest = 64;
  explicit JsonCheck(std::string_view t) : t_(t) {}

  bool At(char c) const { return i_ < t_.size() && t_[i_] == c; }
  bool Eat(char c) {
    if (!At(c)) return false;
    ++i_;
    return true;
  }
  bool Word(std::string_view w) {
    if (t_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }
  void Space() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
      ++i_;
  }
  bool Digit() const { return i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9'; }
  bool Digits() {
    if (!Digit()) return false;
    while (Digit()) ++i_;
    return true;
  }

  bool Value(int depth) {
    if (depth > kDeepest || i_ >= t_.size()) return false;
    switch (t_[i_]) {
      case '{':
        return Object(depth);
      case '[':
        return Array(depth);
      case '"':
        return String();
      case 't':
        return Word("true");
      case 'f':
        return Word("false");
      case 'n':
        return Word("null");
      default:
        // Stray characters land here too and fail for want of a digit; this is how the "]" in
        // "[1,]" is refused.
        return Number();
    }
  }

  bool Object(int depth) {
    ++i_;
    Space();
    // Only this test admits an empty object: after a comma the loop demands a key, so {"a":1,}
    // fails.
    if (Eat('}')) return true;
    for (;;) {
      Space();
      if (!At('"') || !String()) return false;
      Space();
      if (!Eat(':')) return false;
      Space();
      if (!Value(depth + 1)) return false;
      Space();
      if (Eat('}')) return true;
      if (!Eat(',')) return false;
    }
  }

  bool Array(int depth) {
    ++i_;
    Space();
    if (Eat(']')) return true;
    for (;;) {
      Space();
      if (!Value(depth + 1)) return false;
      Space();
      if (Eat(']')) return true;
      if (!Eat(',')) return false;
    }
  }

  bool Number() {
    Eat('-');
    if (Eat('0')) {
      // "01" stops here, while "0.5" goes on to the fraction.
      if (Digit()) return false;
    } else if (!Digits()) {
      return false;
    }
    if (Eat('.') && !Digits()) return false;
    if (Eat('e') || Eat('E')) {
      if (!Eat('+')) Eat('-');
      if (!Digits()) return false;
    }
    // Leftovers are the caller's to refuse: "1.2.3" ends here with ".3" unread.
    return true;
  }

  bool String() {
    ++i_;
    for (;;) {
      if (i_ >= t_.size()) return false;
      // Unsigned, so that bytes from 0x80 up cannot turn negative and fail the control-character
      // test.
      const auto c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!Escape()) return false;
      } else if (!Utf8()) {
        return false;
      }
    }
  }

  bool Escape() {
    ++i_;
    if (i_ >= t_.size()) return false;
    const char e = t_[i_++];
    if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) return true;
    if (e != 'u') return false;
    for (int k = 0; k < 4; ++k, ++i_) {
      if (i_ >= t_.size()) return false;
      const char h = t_[i_];
      if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F')))
        return false;
    }
    return true;
  }

  // One UTF-8 sequence: shortest form, no surrogate, at most U+10FFFF.
  bool Utf8() {
    const auto b = static_cast<unsigned char>(t_[i_]);
    std::size_t len;
    char32_t c, least;
    if (b < 0x80) {
      ++i_;
      return true;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, c = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // Checked before the loop, which reads the continuation bytes without a bounds test.
    if (i_ + len > t_.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto n = static_cast<unsigned char>(t_[i_ + k]);
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
    }
    // C0 AF decodes to 0x2F, below the two-byte least of 0x80, and ED A0 80 to the surrogate
    // 0xD800; both are refused.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i_ += len;
    return true;
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace fuzzsupport

}  // namespace jww
