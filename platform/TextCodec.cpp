// UTF-8 and UTF-16 conversion and the framing of whole text files: the
// byte-order mark, the line breaks, and the encoded form of written lines.
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace platform {
namespace {

void AppendCodePoint(std::u16string& out, std::uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 units as they stand, lone surrogates included: the tokeniser keeps
// them. A stray last byte means the file was cut short; it is not decoded.
bool Utf16Decode(std::string_view bytes, bool bigEndian, std::u16string& text) {
  if (bytes.size() % 2 != 0) return false;
  text.resize(bytes.size() / 2);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < text.size(); ++i, p += 2) {
    text[i] = bigEndian ? static_cast<char16_t>((p[0] << 8) | p[1])
                        : static_cast<char16_t>(p[0] | (p[1] << 8));
  }
  return true;
}

// Cuts at CR LF, lone CR and lone LF; a break at the very end adds no line.
void SplitLines(std::u16string_view text, std::vector<std::u16string>& lines) {
  std::size_t start = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, i - start));
    i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
    start = i;
  }
  if (start < n) lines.emplace_back(text.substr(start));
}

}  // namespace

bool Utf8Decode(std::string_view bytes, std::u16string& text) {
  text.clear();
  text.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned b = p[i];
    if (b < 0x80) {
      text.push_back(static_cast<char16_t>(b));
      ++i;
      continue;
    }
    // Shortest forms only; no encoded surrogates, nothing above U+10FFFF.
    std::size_t len;
    std::uint32_t cp;
    std::uint32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4, cp = b & 0x07, min = 0x10000;
    } else {
      text.clear();
      return false;
    }
    if (n - i < len) {
      text.clear();
      return false;
    }
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned c = p[i + k];
      if ((c & 0xC0) != 0x80) {
        text.clear();
        return false;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      text.clear();
      return false;
    }
    AppendCodePoint(text, cp);
    i += len;
  }
  return true;
}

std::string Utf8Encode(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t cp = text[i];
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    AppendUtf8(out, cp);
  }
  return out;
}

namespace internal {

bool DecodeTextFile(std::string_view bytes, std::vector<std::u16string>& lines,
                    TextEncoding& encoding) {
  lines.clear();
  std::u16string text;
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
    encoding = TextEncoding::Utf8;
    if (!Utf8Decode(bytes.substr(3), text)) return false;
  } else if (bytes.size() >= 2 && std::memcmp(bytes.data(), "\xFF\xFE", 2) == 0) {
    encoding = TextEncoding::Utf16LE;
    if (!Utf16Decode(bytes.substr(2), false, text)) return false;
  } else if (bytes.size() >= 2 && std::memcmp(bytes.data(), "\xFE\xFF", 2) == 0) {
    encoding = TextEncoding::Utf16BE;
    if (!Utf16Decode(bytes.substr(2), true, text)) return false;
  } else {
    encoding = TextEncoding::Ansi;
    text = AnsiDecode(bytes);
  }
  SplitLines(text, lines);
  return true;
}

std::string EncodeTextFile(const std::vector<std::u16string>& lines, bool utf8WithMark) {
  std::string out;
  std::size_t size = 3;
  for (const auto& line : lines) size += line.size() + 2;
  out.reserve(size);
  if (utf8WithMark) out += "\xEF\xBB\xBF";
  for (const auto& line : lines) {
    out += utf8WithMark ? Utf8Encode(line) : AnsiEncode(line);
    out += "\r\n";
  }
  return out;
}

}  // namespace internal
}  // namespace platform
