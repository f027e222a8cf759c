// Writes a large exchange file in CP932, the same bytes for the same arguments:
// a host header, then entity lines in the proportions of a real drawing — mostly
// four-number segments, polylines of ten segments, circles, texts in Japanese —
// with layer, colour and line-type changes between them.
//
//   make_drawing OUT [ENTITY_LINES]     (default 1000000 entity lines, ~33 MB)
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace jww {

namespace {

// A fixed-seed generator, so every run writes the same file.
struct Random {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
};

// Texts as the host writes them, already in CP932 (kanji, kana, a full-width
// digit, half-width katakana, and a trail byte that is the ASCII backslash).
const char* const kTexts[] = {
    "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8E\x9A\x97\xF1",  // 日本語の文字列
    "\x90\xA1\x96\x40\x90\xFC\x20\x91\xE6\x82\x52\x8D\x86",      // 寸法線 第３号
    "\x93\x8C\x8B\x9E\x93\x73\x90\xE7\x91\xE3\x93\x63\x8B\xE6",  // 東京都千代田区
    "\x90\x7D\x96\xCA\x83\x5E\x83\x43\x83\x67\x83\x8B",          // 図面タイトル
    "\xB6\xC0\xB6\xC5\x94\xBC\x8A\x70",                          // ｶﾀｶﾅ半角
    "\x94\x7A\x8A\xC7\x81\x45\x93\x64\x8B\x43\x90\xDD\x94\xF5",  // 配管・電気設備
    "\x95\x5C\x8E\xA6\x20\x41\x2D\x31\x32",                      // 表示 A-12
};
constexpr unsigned kTextCount = sizeof kTexts / sizeof kTexts[0];

// A coordinate in millimetres with three decimals, as drawings usually carry.
void Coord(std::string& out, Random& r, int base) {
  const long v = static_cast<long>(base) * 1000 + static_cast<long>(r.Below(400000)) - 200000;
  char buf[32];
  const long whole = v / 1000;
  const long frac = (v < 0 ? -v : v) % 1000;
  int n;
  if (v < 0 && whole == 0)
    n = std::snprintf(buf, sizeof buf, "-0.%03ld", frac);
  else if (frac == 0)
    n = std::snprintf(buf, sizeof buf, "%ld", whole);
  else
    n = std::snprintf(buf, sizeof buf, "%ld.%03ld", whole, frac);
  // Trailing zeros go, as the host writes its numbers.
  while (n > 0 && std::strchr(buf, '.') && buf[n - 1] == '0') --n;
  if (n > 0 && buf[n - 1] == '.') --n;
  out.append(buf, static_cast<std::size_t>(n));
}

void Numbers(std::string& out, Random& r, int count, int base) {
  for (int k = 0; k < count; ++k) {
    if (k > 0) out += ' ';
    Coord(out, r, base);
  }
}

void Header(std::string& out) {
  out +=
      "file=C:\\drawings\\\x90\x7D\x96\xCA\\sample.drawing\r\n"
      "hk 0\r\n"
      "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n"
      "hzs 1189 841\r\n"
      "hcw 2 2.5 3 3.5 4 5 6 7 8 10\r\n"
      "hch 2 2.5 3 3.5 4 5 6 7 8 10\r\n"
      "hcd 0 0 0 0 0 0 0 0 0 0\r\n"
      "hcc 1 2 3 4 5 6 7 8 9 1\r\n"
      "lg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n"
      "cn\"$\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E\r\n"  // ＭＳ ゴシック
      "cn3\r\ncc0\r\n";
}

}  // namespace

}  // namespace jww

int main(int argc, char** argv) {
  using namespace jww;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_drawing OUT [ENTITY_LINES]\n");
    return 2;
  }
  long target = 1000000;
  if (argc == 3) {
    char* end = nullptr;
    target = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || target < 1) {
      std::fprintf(stderr, "make_drawing: ENTITY_LINES must be a whole number of 1 or more\n");
      return 2;
    }
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }

  Random r;
  std::string out;
  out.reserve(1 << 20);
  Header(out);
  long lines = 0;
  while (lines < target) {
    const int base = static_cast<int>(r.Below(1000));
    const unsigned pick = r.Below(100);
    if (pick < 4) {
      // An attribute change between entities.
      static const char* const kKeys[] = {"lc", "lt", "lw", "ly"};
      const unsigned k = r.Below(4);
      out += kKeys[k];
      const unsigned v = k == 3 ? r.Below(16) : 1 + r.Below(9);
      out += static_cast<char>(k == 3 ? "0123456789ABCDEF"[v] : '0' + v);
      --lines;  // no entity
    } else if (pick < 10 && target - lines >= 10) {
      // A polyline of ten connected segments.
      out += "pl\r\n";
      double x = base, y = base / 2.0;
      for (int k = 0; k < 10; ++k) {
        const double nx = x + 0.5 + r.Below(5000) / 1000.0;
        const double ny = y + r.Below(5000) / 1000.0 - 2.5;
        char buf[96];
        const int n = std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f\r\n", x, y, nx, ny);
        out.append(buf, static_cast<std::size_t>(n));
        x = nx;
        y = ny;
      }
      out += "#";
      lines += 9;  // ten segments, with the one counted below
    } else if (pick < 18) {
      out += "ci ";
      Numbers(out, r, 2, base);
      out += ' ';
      out += std::to_string(1 + r.Below(50));
      out += '.';
      out += static_cast<char>('0' + r.Below(10));
    } else if (pick < 24) {
      out += "ch ";
      Numbers(out, r, 2, base);
      out += r.Below(2) ? " 1 0 \"" : " 0.70710678118655 0.70710678118655 \"";
      out += kTexts[r.Below(kTextCount)];
    } else {
      Numbers(out, r, 4, base);
    }
    out += "\r\n";
    ++lines;
    if (out.size() > (1u << 20) - 512) {
      if (std::fwrite(out.data(), 1, out.size(), f) != out.size()) break;
      out.clear();
    }
  }
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (std::fclose(f) != 0 || !ok) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
