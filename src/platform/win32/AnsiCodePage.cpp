// The system's ANSI code page through Windows' own converter (CP932 on the
// Japanese systems the host runs on). The rules are those of the other systems'
// converter: an undecodable byte becomes U+FFFD, a character the code page cannot
// hold becomes "?", and nothing is replaced by a nearest-looking character, so a
// converted text never gains a quote or a blank it did not have. The one
// exception is CP932's six JIS look-alikes, which take their characters' codes.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>

#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// One code page for the run, like the rest of the system's view of it.
struct CodePage {
  UINT id = GetACP();
  std::array<bool, 256> lead{};
  CodePage() {
    for (unsigned b = 0x80; b < 256; ++b) lead[b] = IsDBCSLeadByteEx(id, static_cast<BYTE>(b));
  }
};

const CodePage& Ansi() {
  static const CodePage cp;
  return cp;
}

// Decodes one character of one or two bytes; false when the bytes hold none.
bool DecodeOne(UINT cp, const char* p, int n, char16_t& out) {
  wchar_t w[2];
  if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, n, w, 2) != 1) return false;
  out = static_cast<char16_t>(w[0]);
  return true;
}

// Windows' own CP932 table maps the single bytes A0, FD, FE and FF to private-use
// characters, and the host's files may hold them. Converters that lack them (Wine's,
// for one) get them here, so that they still come back as the same bytes.
char16_t Cp932Single(UINT cp, unsigned b) {
  if (cp != 932) return kReplacement;
  switch (b) {
    case 0xA0:
      return 0xF8F0;
    case 0xFD:
    case 0xFE:
    case 0xFF:
      return static_cast<char16_t>(0xF8F1 + (b - 0xFD));
    default:
      return kReplacement;
  }
}

// The character CP932 holds for one of its JIS look-alikes; any other stays.
char16_t Cp932Own(char16_t u) {
  for (const auto& [alike, own] : internal::kCp932LookAlikes) {
    if (u == alike) return own;
  }
  return u;
}

// The careful path for bytes that do not decode as a whole: character by
// character, with the damaged ones replaced. A byte that cannot trail, or an
// ASCII one, is read again on its own, so that a damaged pair cannot swallow a
// blank or a line break.
std::u16string DecodeEach(const CodePage& cp, std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    char16_t u = kReplacement;
    if (b < 0x80) {
      u = b;
      ++i;
    } else if (!cp.lead[b]) {
      if (!DecodeOne(cp.id, bytes.data() + i, 1, u)) u = Cp932Single(cp.id, b);
      ++i;
    } else if (i + 1 == n) {
      ++i;  // a lead byte at the very end
    } else if (DecodeOne(cp.id, bytes.data() + i, 2, u)) {
      i += 2;
    } else {
      u = kReplacement;
      const auto trail = static_cast<unsigned char>(bytes[i + 1]);
      i += (trail >= 0x80 && trail <= 0xFC) ? 2 : 1;
    }
    text.push_back(u);
  }
  return text;
}

}  // namespace

unsigned AnsiCodePage() { return Ansi().id; }

std::u16string AnsiDecode(std::string_view bytes) {
  const CodePage& cp = Ansi();
  // Most lines are plain ASCII, the same in every ANSI code page.
  std::size_t ascii = 0;
  while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
  if (ascii == bytes.size()) return std::u16string(bytes.begin(), bytes.end());
  if (bytes.size() <= INT_MAX) {
    const int n = static_cast<int>(bytes.size());
    const int need = MultiByteToWideChar(cp.id, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0);
    if (need > 0) {
      std::u16string text(static_cast<std::size_t>(need), u'\0');
      MultiByteToWideChar(cp.id, MB_ERR_INVALID_CHARS, bytes.data(), n,
                          reinterpret_cast<wchar_t*>(text.data()), need);
      return text;
    }
  }
  return DecodeEach(cp, bytes);
}

namespace internal {
void AppendAnsiDecoded(std::u16string& text, std::string_view bytes) { text += AnsiDecode(bytes); }

std::size_t AppendAnsi(std::string& bytes, std::u16string_view text) {
  const CodePage& cp = Ansi();
  if (cp.id == CP_UTF8) return AppendUtf8(bytes, text);
  // A surrogate pair is one character the code page cannot hold, hence one "?";
  // a lone surrogate is one "?" too.
  std::u16string plain;
  plain.reserve(text.size());
  std::size_t marks = 0;  // the "?" the text holds itself
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u == u'?') ++marks;
    if (u >= 0xD800 && u <= 0xDFFF) {
      if (u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
      }
      plain.push_back(u'?');
    } else {
      plain.push_back(cp.id == 932 ? Cp932Own(u) : u);
    }
  }
  const std::size_t start = bytes.size();
  constexpr std::size_t kChunk = 1 << 24;
  for (std::size_t at = 0; at < plain.size(); at += kChunk) {
    const int n = static_cast<int>(std::min(kChunk, plain.size() - at));
    const auto* src = reinterpret_cast<const wchar_t*>(plain.data() + at);
    const int need =
        WideCharToMultiByte(cp.id, WC_NO_BEST_FIT_CHARS, src, n, nullptr, 0, "?", nullptr);
    if (need <= 0) {
      bytes.append(static_cast<std::size_t>(n), '?');
      continue;
    }
    const std::size_t end = bytes.size();
    bytes.resize(end + static_cast<std::size_t>(need));
    WideCharToMultiByte(cp.id, WC_NO_BEST_FIT_CHARS, src, n, bytes.data() + end, need, "?",
                        nullptr);
  }
  // Every character the code page cannot hold became one "?" byte, and no code
  // page's double-byte character has "?" (0x3F) as its second byte, so the
  // marks written beyond the text's own are the characters lost.
  const auto written =
      static_cast<std::size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                          bytes.end(), '?'));
  return written - marks;
}
}  // namespace internal

}  // namespace platform

}  // namespace jww
