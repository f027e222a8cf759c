// UTF-8 and UTF-16 conversion and the framing of whole text files: the
// byte-order mark, the line breaks, and the encoded form of written lines.
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace platform {
namespace {

void AppendCodePointUtf8(std::string& out, std::uint32_t cp) {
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
template <typename Unit, typename Take>
void ForEachLine(std::basic_string_view<Unit> text, Take take) {
  std::size_t start = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const Unit c = text[i];
    if (c != Unit('\r') && c != Unit('\n')) {
      ++i;
      continue;
    }
    take(text.substr(start, i - start));
    i += (c == Unit('\r') && i + 1 < n && text[i + 1] == Unit('\n')) ? 2 : 1;
    start = i;
  }
  if (start < n) take(text.substr(start));
}

// The same cut for bytes, with memchr doing the scanning, and the list of
// lines sized once from the number of line feeds (or of CRs, in a file
// without any).
template <typename Take>
void ForEachByteLine(std::string_view text, std::vector<std::u16string>& lines, Take take) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  std::size_t feeds = 0;
  std::size_t returns = 0;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) {
    ++feeds;
  }
  if (feeds == 0) {
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', end - p)));
         ++p) {
      ++returns;
    }
  }
  lines.reserve(lines.size() + feeds + returns + 1);

  const char* start = begin;
  while (start < end) {
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', end - start));
    const char* stop = lf ? lf : end;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', stop - start));
    if (cr != nullptr) {
      take(std::string_view(start, static_cast<std::size_t>(cr - start)));
      start = (cr + 1 == lf) ? lf + 1 : cr + 1;
    } else {
      take(std::string_view(start, static_cast<std::size_t>(stop - start)));
      if (lf == nullptr) break;
      start = lf + 1;
    }
  }
}

}  // namespace

bool Utf8Decode(std::string_view bytes, std::u16string& text) {
  // Never more code units than bytes.
  text.resize(bytes.size());
  char16_t* out = text.data();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned b = p[i];
    if (b < 0x80) {
      *out++ = static_cast<char16_t>(b);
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
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(cp);
    }
    i += len;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return true;
}

std::string Utf8Encode(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  internal::AppendUtf8(out, text);
  return out;
}

namespace internal {

void AppendUtf8(std::string& out, std::u16string_view text) {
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
    AppendCodePointUtf8(out, cp);
  }
}

bool DecodeTextFile(std::string_view bytes, std::vector<std::u16string>& lines,
                    TextEncoding& encoding) {
  lines.clear();
  // CR and LF never occur inside a CP932 pair (trail bytes start at 0x40) nor
  // inside a UTF-8 sequence, so these files are cut into lines before they are
  // decoded, and each line is decoded straight into its own text.
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
    encoding = TextEncoding::Utf8;
    bool ok = true;
    ForEachByteLine(bytes.substr(3), lines, [&](std::string_view line) {
      if (ok) ok = Utf8Decode(line, lines.emplace_back());
    });
    if (!ok) lines.clear();
    return ok;
  }
  if (bytes.size() >= 2 && (std::memcmp(bytes.data(), "\xFF\xFE", 2) == 0 ||
                            std::memcmp(bytes.data(), "\xFE\xFF", 2) == 0)) {
    const bool bigEndian = bytes[0] == '\xFE';
    encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    std::u16string text;
    if (!Utf16Decode(bytes.substr(2), bigEndian, text)) return false;
    ForEachLine(std::u16string_view(text),
                [&](std::u16string_view line) { lines.emplace_back(line); });
    return true;
  }
  encoding = TextEncoding::Ansi;
  ForEachByteLine(bytes, lines, [&](std::string_view line) { lines.push_back(AnsiDecode(line)); });
  return true;
}

std::string EncodeTextFile(const std::vector<std::u16string>& lines, bool utf8WithMark) {
  std::string out;
  std::size_t size = 3;
  for (const auto& line : lines) size += line.size() + 2;
  out.reserve(size + size / 4);
  if (utf8WithMark) out += "\xEF\xBB\xBF";
  for (const auto& line : lines) {
    if (utf8WithMark) {
      AppendUtf8(out, line);
    } else {
      out += AnsiEncode(line);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace internal
}  // namespace platform
