// The ANSI code page: CP932. The tables are built once,
// at first use, from the system's iconv converter, and completed with the
// single bytes that the host's own platform maps but iconv rejects, so that
// every byte the host writes survives a read and a write.
#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>

#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsLeadByte(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Where one character has several codes, the encoder takes the one of the
// lowest rank, and among equals the lowest code: JIS X 0208 first, then the
// NEC row 13, then the IBM extension rows, and the NEC-selected copies of the
// IBM extensions (0xED40 to 0xEEFC) only when nothing else holds the character.
int CodeRank(std::uint16_t code) {
  if (code >= 0xED40 && code <= 0xEEFC) return 3;
  if (code >= 0xFA40) return 2;
  if (code >= 0x8740 && code <= 0x879C) return 1;
  return 0;
}

struct Tables {
  std::array<char16_t, 256> single{};         // 0: a lead byte
  std::array<char16_t, 65536> pair{};         // lead << 8 | trail; 0: no character
  std::array<std::uint16_t, 65536> encode{};  // 0: no code (U+0000 aside)

  Tables() {
    for (unsigned b = 0; b < 0x80; ++b) single[b] = static_cast<char16_t>(b);
    for (unsigned b = 0xA1; b <= 0xDF; ++b) single[b] = static_cast<char16_t>(0xFF61 + b - 0xA1);
    single[0x80] = 0x0080;
    single[0xA0] = 0xF8F0;
    single[0xFD] = 0xF8F1;
    single[0xFE] = 0xF8F2;
    single[0xFF] = 0xF8F3;

    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(lead)) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
          if (trail == 0x7F) continue;
          char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
          unsigned char out[8];
          char* inp = in;
          char* outp = reinterpret_cast<char*>(out);
          std::size_t inLeft = 2;
          std::size_t outLeft = sizeof out;
          iconv(cd, nullptr, nullptr, nullptr, nullptr);
          const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
          if (r == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 2) {
            continue;
          }
          const auto u = static_cast<char16_t>(out[0] | (out[1] << 8));
          if (u == 0 || u == kReplacement) continue;
          pair[(lead << 8) | trail] = u;
        }
      }
      iconv_close(cd);
    }

    for (unsigned b = 0; b < 256; ++b) {
      if (!IsLeadByte(b) && single[b] != 0) encode[single[b]] = static_cast<std::uint16_t>(b);
    }
    for (unsigned code = 0x8140; code < 0x10000; ++code) {
      const char16_t u = pair[code];
      if (u == 0) continue;
      std::uint16_t& slot = encode[u];
      if (slot == 0 ||
          (slot >= 0x100 && CodeRank(static_cast<std::uint16_t>(code)) < CodeRank(slot))) {
        slot = static_cast<std::uint16_t>(code);
      }
    }
    for (const auto& [alike, own] : internal::kCp932LookAlikes) encode[alike] = encode[own];
  }
};

const Tables& Cp932() {
  static const std::unique_ptr<const Tables> tables = std::make_unique<const Tables>();
  return *tables;
}

}  // namespace

std::u16string AnsiDecode(std::string_view bytes) {
  std::u16string text;
  internal::AppendAnsiDecoded(text, bytes);
  return text;
}

namespace internal {
void AppendAnsiDecoded(std::u16string& text, std::string_view bytes) {
  const std::size_t had = text.size();
  text.resize(had + bytes.size());  // never more units than bytes
  char16_t* out = text.data() + had;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const Tables& t = Cp932();
  std::size_t i = 0;
  while (i < n) {
    const unsigned b = p[i];
    if (b < 0x80) {
      *out++ = static_cast<char16_t>(b);
      ++i;
    } else if (!IsLeadByte(b)) {
      *out++ = t.single[b];
      ++i;
    } else if (i + 1 == n) {
      *out++ = kReplacement;  // a lead byte at the very end
      ++i;
    } else {
      const unsigned trail = p[i + 1];
      const char16_t u = t.pair[(b << 8) | trail];
      if (u != 0) {
        *out++ = u;
        i += 2;
      } else {
        // No character. A byte that cannot trail, or an ASCII one, is read
        // again on its own, so that a damaged pair cannot swallow a blank or
        // a line break.
        *out++ = kReplacement;
        i += (trail >= 0x80 && trail <= 0xFC) ? 2 : 1;
      }
    }
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
}
}  // namespace internal

unsigned AnsiCodePage() { return 932; }

// A character the code page cannot hold becomes "?"; a surrogate pair is one
// such character. No nearest-looking substitutes are made beyond the six JIS
// forms of the code page's own characters.
namespace internal {

std::size_t AppendAnsi(std::string& bytes, std::u16string_view text) {
  const Tables& t = Cp932();
  const std::size_t n = text.size();
  std::size_t lost = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      bytes.push_back(static_cast<char>(u));
      continue;
    }
    const std::uint16_t code = t.encode[u];
    if (code == 0) {
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        ++i;
      }
      bytes.push_back('?');
      ++lost;
    } else if (code < 0x100) {
      bytes.push_back(static_cast<char>(code));
    } else {
      bytes.push_back(static_cast<char>(code >> 8));
      bytes.push_back(static_cast<char>(code & 0xFF));
    }
  }
  return lost;
}

}  // namespace internal

}  // namespace platform

}  // namespace jww
