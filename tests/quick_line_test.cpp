// The quick way for lines of four plain numbers, on its own: which lines it
// takes, how many bytes, and the numbers it gives.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "src/exchange/QuickLine.h"

namespace jww {

namespace {

struct Case {
  std::string bytes;
  bool all;           // the file ends where the bytes end
  std::size_t taken;  // 0: the line is left to the general reading
  std::array<double, 4> numbers;
};

TEST(QuickLine, TakesExactlyTheLinesOfFourPlainTokens) {
  const Case cases[] = {
      {"1 2 3 4\r\nhk 1", false, 9, {1, 2, 3, 4}},
      {"1 2 3 4\n5 6 7 8\n", false, 8, {1, 2, 3, 4}},  // one line at a time
      {"1 2 3 4\r5", false, 8, {1, 2, 3, 4}},
      {"\t1  2\t 3 4\n", false, 11, {1, 2, 3, 4}},
      {"-1.5 +.25 5. 1e3\n", false, 17, {-1.5, 0.25, 5, 1000}},
      {"1 2 3 4", true, 7, {1, 2, 3, 4}},
      {"1 2 3 4\r", true, 8, {1, 2, 3, 4}},
      {"x 1.2.3 -- 4\n", false, 13, {0, 0, 0, 4}},  // no key begins with x
      {"1 2 3 4", false, 0, {}},                    // the line may go on
      {"1 2 3 4\r", false, 0, {}},                  // an LF may follow
      {"1 2 3 4 \n", false, 0, {}},                 // a fifth, empty token
      {"1 2 3\n", false, 0, {}},
      {"1 2 3 4 5\n", false, 0, {}},
      {"hs 1 2 3\n", false, 0, {}},  // a key: the general reading explains it
      {"pt 1 2 3\n", false, 0, {}},
      {"1 2 3 \"4\n", false, 0, {}},  // the quote ends the splitting
      {"1 2 3 a=4\n", false, 0, {}},
      {"1 2 3 4\x7f\n", false, 0, {}},
      {"1 2 3 \x83\x65\n", false, 0, {}},
      {"\n", false, 0, {}},
      {"", true, 0, {}},
  };
  for (const Case& c : cases) {
    std::array<double, 4> got{};
    EXPECT_EQ(quickline::Read(c.bytes, c.all, got), c.taken) << c.bytes;
    if (c.taken == 0) continue;
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got[k]), std::bit_cast<std::uint64_t>(c.numbers[k]))
          << c.bytes << " number " << k;
  }
}

}  // namespace

}  // namespace jww
