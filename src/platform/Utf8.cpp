// UTF-8 and UTF-16, both ways: shortest forms only, no encoded surrogates.
#include <cstdint>

#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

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

// The code point of the multi-byte UTF-8 sequence at p (n bytes left, p[0] not
// ASCII) and its length, or 0 for a malformed one: shortest forms only, no encoded
// surrogates, nothing above U+10FFFF.
std::size_t Utf8Sequence(const unsigned char* p, std::size_t n, std::uint32_t& cp) {
  const unsigned b = p[0];
  std::size_t len;
  std::uint32_t min;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (n < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned c = p[k];
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// What decoding does at a byte that begins no well-formed sequence: gives up,
// writes U+FFFD, or writes the lone surrogate U+DC00 + the byte (which stands
// for that byte alone) and goes on with the next.
enum class BadByte { Refuse, Replace, Escape };

// Decodes bytes into text (sized for it, never more code units than bytes).
bool Utf8DecodeInto(std::string_view bytes, std::u16string& text, BadByte bad) {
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
    std::uint32_t cp;
    std::size_t len = Utf8Sequence(p + i, n - i, cp);
    if (len == 0) {
      if (bad == BadByte::Refuse) {
        text.clear();
        return false;
      }
      cp = bad == BadByte::Replace ? 0xFFFD : 0xDC00 + b;
      len = 1;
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

}  // namespace

bool Utf8Decode(std::string_view bytes, std::u16string& text) {
  return Utf8DecodeInto(bytes, text, BadByte::Refuse);
}

std::u16string Utf8DecodeReplacing(std::string_view bytes) {
  std::u16string text;
  Utf8DecodeInto(bytes, text, BadByte::Replace);
  return text;
}

std::u16string Utf8DecodeEscaping(std::string_view bytes) {
  std::u16string text;
  Utf8DecodeInto(bytes, text, BadByte::Escape);
  return text;
}

std::string Utf8Encode(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  internal::AppendUtf8(out, text);
  return out;
}

Utf8Form Utf8FormOf(std::string_view bytes) {
  if (internal::AsciiRun(bytes.data(), bytes.size()) == bytes.size()) return Utf8Form::Ascii;
  return internal::Utf8Valid(bytes) ? Utf8Form::Utf8 : Utf8Form::NotUtf8;
}

namespace internal {

bool Utf8Valid(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    i += AsciiRun(bytes.data() + i, n - i);
    if (i == n) break;
    std::uint32_t cp;
    const std::size_t len = Utf8Sequence(p + i, n - i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::size_t AppendUtf8(std::string& out, std::u16string_view text) {
  const std::size_t n = text.size();
  std::size_t lost = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t cp = text[i];
    if (cp < 0x80) {
      const std::size_t run = AsciiRun(text.data() + i, n - i);
      NarrowAscii(out, text.data() + i, run);
      i += run - 1;
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
      ++lost;
    }
    AppendCodePointUtf8(out, cp);
  }
  return lost;
}

}  // namespace internal
}  // namespace platform

}  // namespace jww
