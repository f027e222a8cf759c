// Arbitrary lines through the tokeniser and the matching order. The tokens are
// compared with a reference cutter written from the line rules, and the reader's
// state is checked after every line.
#include <cstdint>
#include <string>
#include <vector>

#include "src/exchange/Tokenizer.h"
#include "fuzz/FuzzSupport.h"

namespace jww {

using namespace fuzzsupport;

namespace {

bool Printable(char16_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F); }

// The line rules, with no bound on the number of tokens.
std::vector<std::u16string> ReferenceCut(const std::u16string& line) {
  std::vector<std::u16string> t(1);
  bool splitting = true;
  auto separate = [&] {
    if (!t.back().empty()) t.emplace_back();
  };
  for (std::size_t p = 0; p < line.size(); ++p) {
    const char16_t c = line[p];
    if (Printable(c)) {
      if (splitting && c == u'"') {
        splitting = false;
      } else if (splitting && c == u'=') {
        t.back() += c;
        splitting = false;
      } else if (splitting && c == u' ') {
        separate();
      } else {
        t.back() += c;
      }
    } else if (c < 0x20) {
      if (c == u'\t' && splitting) separate();
    } else {
      t.back() += c;
      if (c >= 0xD800 && c <= 0xDBFF && p + 1 < line.size() && line[p + 1] >= 0xDC00 &&
          line[p + 1] <= 0xDFFF)
        t.back() += line[++p];
    }
  }
  return t;
}

struct Header {  // the fields that lie beside the RGB table
  Boolean Zusun;
  Double a1, a2, a3, a4, xs, ys, jk;
  Integer curLGrp, curLay, curCol;
  bool operator==(const Header&) const = default;
};

Header HeaderOf(const TJGdata& g) {
  return {g.Zusun,      g.AreaX1,   g.AreaY1,  g.AreaX2, g.AreaY2, g.ZumenXsize,
          g.ZumenYsize, g.Jikukaku, g.CurLGrp, g.CurLay, g.CurCol};
}

}  // namespace

}  // namespace jww

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jww;
  Input in(data, size);
  const std::u16string all = in.Units();
  std::vector<std::u16string> lines(1);
  for (char16_t c : all) {
    if (c == u'\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }

  TJGdata g;
  jwwread::Tokens tokens;
  for (const std::u16string& line : lines) {
    tokens.Cut(line);
    const std::vector<std::u16string> ref = ReferenceCut(line);
    const auto n = static_cast<std::size_t>(tokens.n());
    FUZZ_CHECK(n >= 1 && n <= static_cast<std::size_t>(jwwread::kMaxTokens));
    if (ref.size() <= static_cast<std::size_t>(jwwread::kMaxTokens)) {
      FUZZ_CHECK(n == ref.size());
      for (std::size_t k = 0; k < n; ++k) FUZZ_CHECK(tokens[static_cast<Integer>(k)] == ref[k]);
    } else {
      // What becomes of the tokens past the 400th is the reader's choice; those
      // before it are cut as always.
      FUZZ_CHECK(n == static_cast<std::size_t>(jwwread::kMaxTokens));
      for (std::size_t k = 0; k + 1 < n; ++k) FUZZ_CHECK(tokens[static_cast<Integer>(k)] == ref[k]);
    }

    const Header before = HeaderOf(g);
    const Integer entities = g.EntN;
    TJGdataProbe::ReadTempLine(g, line);
    CheckState(g);
    // A line adds at most one entity, and reading writes no command.
    FUZZ_CHECK(g.EntN == entities || g.EntN == entities + 1);
    FUZZ_CHECK(g.t_MemN == 0);
    // However many values an "hrgb" line has, only the RGB table changes.
    if (ref[0] == u"hrgb") FUZZ_CHECK(HeaderOf(g) == before);
  }
  CheckStampedLayers(g);
  return 0;
}
