// Table-driven checks of the command buffer: each case runs a few commands on a
// fresh object after S_Init and names the exact entries they must append.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LibrarySupport.h"
#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"

namespace jww {

struct CommandCase {
  const char* name;
  std::function<void(TJGdata&)> run;
  std::vector<std::u16string> expected;
};

inline void RunCases(const std::vector<CommandCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.S_Init();
    c.run(g);
    EXPECT_EQ(Entries(g), c.expected);
  }
}

}  // namespace jww
