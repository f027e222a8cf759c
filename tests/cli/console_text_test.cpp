// The console's text on Windows: output bytes cut anywhere still show whole
// characters, a bad byte shows as U+FFFD, and typed surrogate pairs split
// between two reads still become one character.
#include <gtest/gtest.h>

#include <string>

#include "cli/win32/ConsoleText.h"

namespace jww {

namespace cli {
namespace {

// a, e with acute, the kanji for "figure", a face beyond the BMP: 1 to 4 bytes.
const std::string kMixed = "a\xC3\xA9\xE5\x9B\xB3\xF0\x9F\x98\x80z";
const std::u16string kMixedText = u"a\u00E9\u56F3\U0001F600z";

std::u16string DecodeInPieces(const std::string& bytes, std::size_t cut) {
  ConsoleTextDecoder d;
  std::u16string out;
  d.Decode(std::string_view(bytes).substr(0, cut), out);
  d.Decode(std::string_view(bytes).substr(cut), out);
  d.Finish(out);
  return out;
}

TEST(ConsoleTextDecoder, CharactersCutBetweenPiecesComeOutWhole) {
  for (std::size_t cut = 0; cut <= kMixed.size(); ++cut)
    EXPECT_EQ(DecodeInPieces(kMixed, cut), kMixedText) << "cut at " << cut;
  ConsoleTextDecoder d;
  std::u16string out;
  for (char c : kMixed) d.Decode(std::string(1, c), out);
  EXPECT_EQ(out, kMixedText);
}

TEST(ConsoleTextDecoder, HoldsBackOnlyAnUnfinishedCharacter) {
  ConsoleTextDecoder d;
  std::u16string out;
  d.Decode("ab\xE5\x9B", out);
  EXPECT_EQ(out, u"ab");
  d.Finish(out);  // the input ended inside the character
  EXPECT_EQ(out, u"ab\uFFFD");
}

TEST(ConsoleTextDecoder, EveryBadByteShowsAsReplacement) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\x80" "b", u"a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                   // overlong
      {"\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},       // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xE5\x9B" "A\xE5\x9B\xB3", u"\uFFFD\uFFFDA\u56F3"},  // cut short, then whole
  };
  for (const Case& c : cases) {
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut)
      EXPECT_EQ(DecodeInPieces(c.bytes, cut), c.text) << "cut at " << cut;
  }
}

TEST(ConsoleTextEncoder, SurrogatePairSplitBetweenReads) {
  ConsoleTextEncoder e;
  std::string out;
  e.Encode(u"x\xD83D", out);
  EXPECT_EQ(out, "x");
  e.Encode(u"\xDE00\n", out);
  EXPECT_EQ(out, "x\xF0\x9F\x98\x80\n");
  out.clear();
  e.Encode(u"\xDE00y", out);  // a low surrogate alone
  EXPECT_EQ(out, "\xEF\xBF\xBDy");
}

}  // namespace
}  // namespace cli

}  // namespace jww
