// The line grammar as a table: which row takes a line, why a key lets a line
// pass, and which first characters only the segment row can take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/exchange/LineGrammar.h"

namespace jww {

namespace {

using linegrammar::Row;

std::string What(const Row* r) { return r ? r->what : "none"; }

TEST(LineGrammar, TheFirstRowWhoseKeyAndCountHoldTakesTheLine) {
  struct Case {
    std::u16string t0;
    Integer n;
    std::string what;
  };
  const Case cases[] = {
      {u"hk", 2, "Jikukaku"},
      {u"hk", 1, "none"},
      {u"hs", 4, "line segment"},  // too few scales, four tokens
      {u"hs", 16, "none"},
      {u"lgn", 1, "layer-group name"},  // the longer key first
      {u"lgA", 2, "layer group"},
      {u"cn$", 1, "font"},
      {u"cn0", 5, "text type"},
      {u"ci", 4, "circle"},
      {u"ci", 5, "none"},
      {u"ci", 8, "arc"},
      {u"pt", 3, "point"},
      {u"pt", 4, "line segment"},
      {u"pt", 5, "none"},
      {u"sl", 6, "none"},
      {u"sl", 9, "four-point solid"},
      {u"c2", 6, "text"},
      {u"z5", 1, "attribute flag"},
      {u"hp5ln", 3, "indicated point"},
      {u"hp5ln", 2, "none"},
      {u"hhp7", 1, "indicated-point number"},
      {u"xfile=a b", 1, "drawing file name"},  // found anywhere in token 0
      {u"BL", 4, "block insertion"},
      {u"bl", 4, "line segment"},  // upper and lower case differ
      {u"1", 4, "line segment"},
      {u"1", 3, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(What(linegrammar::Match(c.t0, c.n)), c.what) << c.n;
  EXPECT_EQ(linegrammar::Match(u"7", 4), &linegrammar::SegmentRow());
}

TEST(LineGrammar, CountMissesAreTheKeyedRowsPassedBeforeTheTakingRow) {
  const auto whats = [](std::u16string_view t0, Integer n) {
    std::vector<std::string> w;
    for (const Row* r : linegrammar::CountMisses(t0, n)) w.push_back(r->what);
    return w;
  };
  EXPECT_EQ(whats(u"ci", 6), (std::vector<std::string>{"circle", "arc", "line segment"}));
  EXPECT_EQ(whats(u"ci", 4), std::vector<std::string>{});
  EXPECT_EQ(whats(u"hs", 4), std::vector<std::string>{"layer-group scales"});
  EXPECT_EQ(whats(u"sl", 4),
            (std::vector<std::string>{"two-point solid", "three-point solid", "four-point solid"}));
}

TEST(LineGrammar, OnlyTheSegmentRowTakesLinesBeginningWithANumber) {
  for (const char c : std::string("0123456789+-."))
    EXPECT_TRUE(linegrammar::OnlySegmentStartsWith(c)) << c;
  // Every character a key begins with, and none outside ASCII.
  for (const char c : std::string("hblcpmz#sB"))
    EXPECT_FALSE(linegrammar::OnlySegmentStartsWith(c)) << c;
  EXPECT_FALSE(linegrammar::OnlySegmentStartsWith('\x83'));
}

}  // namespace

}  // namespace jww
