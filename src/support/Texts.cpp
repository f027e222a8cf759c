// Unit MyFunc: texts by position in UTF-16 code units, blanks and character
// classes.
#include "support/MyFunc.h"

namespace jww {

// Looks up, cuts and classifies UTF-16 texts by zero-based code unit, so a surrogate pair takes
// two positions and a cut can split it.
Integer TextLength(const string& s) { return static_cast<Integer>(s.size()); }

// A position outside the text gives the empty text rather than undefined access.
string TextCharAt(const string& s, Integer i) {
  if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return string();
  return string(1, s[static_cast<std::size_t>(i)]);
}

Integer TextPos(const string& sub, const string& s) {
  // An empty sub would otherwise be found at 0.
  if (sub.empty() || s.empty()) return -1;
  const auto at = s.find(sub);
  return at == string::npos ? -1 : static_cast<Integer>(at);
}

string TextFrom(const string& s, Integer i) {
  if (i < 0) return s;
  if (static_cast<std::size_t>(i) >= s.size()) return string();
  return s.substr(static_cast<std::size_t>(i));
}

string TextMid(const string& s, Integer i, Integer n) {
  if (n <= 0) return string();
  // A negative start becomes 0 and n stays whole: i = -2, n = 3 gives the first three units, not
  // one.
  const std::size_t from = i < 0 ? 0 : static_cast<std::size_t>(i);
  if (from >= s.size()) return string();
  return s.substr(from, static_cast<std::size_t>(n));
}

string StripBlanks(const string& s) {
  string out;
  out.reserve(s.size());
  for (const char16_t c : s) {
    // Blanks inside the text go too, as do the ideographic space and control units such as tab.
    if (c == u' ' || c == u'\u3000' || c < 0x20) continue;
    out.push_back(c);
  }
  return out;
}

Boolean IsHalfWidth(const string& c) {
  // A surrogate pair has size 2, so it is never half-width.
  if (c.size() != 1) return false;
  const char16_t u = c[0];
  return (u >= 0x20 && u <= 0x7E) || (u >= 0xFF61 && u <= 0xFF9F);
}

Integer SurrogateKind(char16_t c) {
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

}  // namespace jww
