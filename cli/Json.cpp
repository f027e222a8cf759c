/*
 * Turns UTF-16 text, numbers and nesting into JSON text, reads one string literal back, and lays
 * compact JSON out over lines. Literals and terminal text share one escaping routine, which a flag
 * switches between the two uses; byte strings are first decoded as strict UTF-8. JsonWriter
 * appends to a part buffer and lets BeforeValue place the commas, so its calls must nest properly
 * and each member needs its Key first. IndentingSink can sit between such a writer and the final
 * sink, rescanning the text by character and keeping its state between parts. Both need Finish
 * after the last piece.
 */
#include "cli/Json.h"

#include <charconv>
#include <cmath>

#include "src/platform/Platform.h"

namespace jww {

namespace cli {

namespace {

// The lead byte carries the length and the top bits, each further byte six more bits: U+20AC gives
// E2 82 AC. Surrogates are not checked for here, so callers must keep them out.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendEscape(std::string& out, unsigned v) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One UTF-8 sequence at text[pos]; false when it is malformed, overlong, a
// surrogate or beyond U+10FFFF.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& c) {
  auto b = static_cast<unsigned char>(text[pos]);
  int len;
  char32_t min;
  if (b < 0x80) {
    c = b;
    ++pos;
    return true;
  } else if ((b & 0xE0) == 0xC0) {
    len = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, c = b & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (pos + len > text.size()) return false;
  for (int k = 1; k < len; ++k) {
    auto t = static_cast<unsigned char>(text[pos + k]);
    if ((t & 0xC0) != 0x80) return false;
    c = (c << 6) | (t & 0x3F);
  }
  // min is the smallest value that needs this length: C0 AF decodes to 0x2F, below 0x80, and is
  // refused as overlong.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  pos += len;
  return true;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // The 20 bits left after the subtraction are split in halves: U+1F600 leaves 0xF600, giving
    // D83D and DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

void AppendReal(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the end comes from r.ptr. The shortest form of a
  // double is at most 24 characters, well within the buffer.
  out.append(buf, r.ptr);
}

namespace {

// The escape of a code unit that must not go raw: JSON's control characters,
// and for a terminal the C1 ones too (a terminal may act on them). False when
// the unit goes as it is.
bool AppendControlEscape(std::string& out, char16_t c, bool terminal) {
  switch (c) {
    case u'\b':
      out += "\\b";
      return true;
    case u'\f':
      out += "\\f";
      return true;
    case u'\n':
      out += "\\n";
      return true;
    case u'\r':
      out += "\\r";
      return true;
    case u'\t':
      out += "\\t";
      return true;
    default:
      break;
  }
  // DEL is escaped in both modes, the C1 range only for a terminal.
  if (c < 0x20 || c == 0x7F || (terminal && c >= 0x80 && c <= 0x9F)) {
    AppendEscape(out, c);
    return true;
  }
  return false;
}

// s in UTF-8 with the escapes above; a surrogate pair becomes one character, a
// lone surrogate the escape \uXXXX. Inside a JSON string the quote and the
// backslash are escaped too.
void AppendEscapedText(std::string& out, std::u16string_view s, bool terminal) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (!terminal && (c == u'"' || c == u'\\')) {
      out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    if (AppendControlEscape(out, c, terminal)) continue;
    if (IsHigh(c) && i + 1 < s.size() && IsLow(s[i + 1])) {
      // Undoes the surrogate split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The low
      // half is then skipped, or it would be written again as a lone surrogate.
      AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (IsHigh(c) || IsLow(c)) {
      AppendEscape(out, c);  // a lone surrogate has no UTF-8 form
    } else {
      AppendUtf8(out, c);
    }
  }
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view s) {
  out += '"';
  AppendEscapedText(out, s, false);
  out += '"';
}

std::string Shown(std::u16string_view text) {
  std::string out;
  AppendEscapedText(out, text, true);
  return out;
}

std::string ShownBytes(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t start = pos;
    char32_t c;
    if (!DecodeUtf8(bytes, pos, c)) {
      // Only one byte is given up, and decoding resumes at the next, so a valid character right
      // after a bad byte still shows as itself.
      const auto b = static_cast<unsigned char>(bytes[pos++]);
      out += "\\x";
      out += kHex[b >> 4];
      // The size test must come before the cast to 16 bits: U+1000A would be cut to 0x000A and
      // shown as \n.
      out += kHex[b & 0xF];
    } else if (c >= 0x10000 || !AppendControlEscape(out, static_cast<char16_t>(c), true)) {
      out.append(bytes, start, pos - start);
    }
  }
  return out;
}

// Works on a copy of the position, so on failure pos is unchanged, while value may hold the part
// read so far.
bool ParseJsonString(std::string_view text, std::size_t& pos, std::u16string& value,
                     std::string& why) {
  value.clear();
  if (pos >= text.size() || text[pos] != '"') {
    why = "a string must begin with a double quote";
    return false;
  }
  std::size_t i = pos + 1;
  while (true) {
    if (i >= text.size()) {
      why = "the string has no closing double quote";
      return false;
    }
    char c = text[i];
    if (c == '"') break;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // taken for control characters.
    if (static_cast<unsigned char>(c) < 0x20) {
      why = "a control character must be escaped inside a string";
      return false;
    }
    if (c != '\\') {
      char32_t cp;
      if (!DecodeUtf8(text, i, cp)) {
        why = "the string is not valid UTF-8";
        return false;
      }
      AppendUtf16(value, cp);
      continue;
    }
    if (i + 1 >= text.size()) {
      why = "the string ends inside an escape";
      return false;
    }
    char e = text[i + 1];
    i += 2;
    switch (e) {
      case '"':
        value += u'"';
        break;
      case '\\':
        value += u'\\';
        break;
      case '/':
        value += u'/';
        break;
      case 'b':
        value += u'\b';
        break;
      case 'f':
        value += u'\f';
        break;
      case 'n':
        value += u'\n';
        break;
      case 'r':
        value += u'\r';
        break;
      case 't':
        value += u'\t';
        break;
      case 'u': {
        // i already stands on the first digit here, so exactly four characters must remain.
        if (i + 4 > text.size()) {
          why = "\\u needs four hexadecimal digits";
          return false;
        }
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
          int h = HexValue(text[i + k]);
          if (h < 0) {
            why = "\\u needs four hexadecimal digits";
            return false;
          }
          v = v * 16 + static_cast<unsigned>(h);
        }
        i += 4;
        value += static_cast<char16_t>(v);  // pairs join by themselves in UTF-16
        break;
      }
      default:
        why = std::string("unknown escape \\") + e;
        return false;
    }
  }
  pos = i + 1;
  return true;
}

void IndentingSink::BreakLine() {
  out_ += '\n';
  out_.append(2 * depth_, ' ');
}

// Parts may be cut anywhere, even inside a string or an escape, because the state lives in
// members. The line break after an opener waits for the next character, which tells whether the
// container is empty.
void IndentingSink::Put(std::string_view json) {
  for (const char c : json) {
    if (openLast_) {
      openLast_ = false;
      if (c == '}' || c == ']') {  // an empty one stays on its line
        out_ += c;
        continue;
      }
      ++depth_;
      BreakLine();
    }
    out_ += c;
    if (inString_) {
      if (escaped_)
        escaped_ = false;
      else if (c == '\\')
        escaped_ = true;
      else if (c == '"')
        inString_ = false;
      // Brackets, commas and colons inside a string are text and must not reach the layout switch.
      continue;
    }
    switch (c) {
      case '"':
        inString_ = true;
        break;
      case '{':
      case '[':
        openLast_ = true;
        break;
      case '}':
      case ']':
        // The closer goes on a line of its own, one level out.
        out_.pop_back();
        // An unmatched closer leaves the depth at 0; the unsigned count would otherwise wrap to a
        // huge indent.
        if (depth_ > 0) --depth_;
        BreakLine();
        out_ += c;
        break;
      case ',':
        BreakLine();
        break;
      case ':':
        out_ += ' ';
        break;
      default:
        break;
    }
  }
  next_.Put(out_);
  out_.clear();
}

void IndentingSink::Finish() {
  // Matters only for a text that stops right after an opener, whose line break is still pending.
  if (openLast_) {
    openLast_ = false;
    ++depth_;
    BreakLine();
  }
  next_.Put(out_);
  out_.clear();
}

std::string Indented(std::string_view json) {
  StringSink whole;
  IndentingSink indent(whole);
  indent.Put(json);
  indent.Finish();
  return std::move(whole.text);
}

// A value after a key needs no comma, since Key has already placed the member's. Draining here,
// before anything is appended, means parts are cut between elements, and one long string can grow
// the buffer past the part size.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  out_.Drain();
  if (!first_.empty()) {
    if (!first_.back()) out_.text() += ',';
    first_.back() = false;
  }
}

void JsonWriter::BeginObject() {
  // Must run before the push, so that the comma is decided by the enclosing container and not by
  // the new one.
  BeforeValue();
  out_.text() += '{';
  first_.push_back(true);
}
void JsonWriter::EndObject() {
  out_.text() += '}';
  // Each End needs its own earlier Begin: popping an empty vector is undefined behaviour.
  first_.pop_back();
}
void JsonWriter::BeginArray() {
  BeforeValue();
  out_.text() += '[';
  first_.push_back(true);
}
void JsonWriter::EndArray() {
  out_.text() += ']';
  first_.pop_back();
}
void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  out_.text() += '"';
  out_.text() += name;  // field names are plain ASCII identifiers
  out_.text() += "\":";
  afterKey_ = true;
}
void JsonWriter::Int(std::int64_t v) {
  BeforeValue();
  out_.text() += std::to_string(v);
}
void JsonWriter::Real(double v) {
  BeforeValue();
  AppendReal(out_.text(), v);
}
void JsonWriter::Bool(bool v) {
  BeforeValue();
  out_.text() += v ? "true" : "false";
}
void JsonWriter::Str(std::u16string_view s) {
  BeforeValue();
  AppendJsonString(out_.text(), s);
}
void JsonWriter::Str(std::string_view utf8) {
  std::u16string s;
  platform::Utf8Decode(utf8, s);
  // Going through UTF-16 gives both overloads the same escaping.
  Str(s);
}

}  // namespace cli

}  // namespace jww
