#include <iostream>

#include "cli/Common.h"
#include "cli/Dump.h"

namespace cli {

std::string DumpHelp() {
  return "Usage: exchange dump FILE\n"
         "Reads FILE as an exchange file into a new drawing object and prints its whole\n"
         "state as one line of JSON: every field under its own name (the attribute\n"
         "state w_... included), fixed tables in full, entity arrays and buffers up to\n"
         "their counts. Doubles are written in their shortest exact form; texts in\n"
         "UTF-8, a lone surrogate as a \\u escape; an infinity or NaN as the string\n"
         "\"Infinity\", \"-Infinity\" or \"NaN\".\n"
         "Exit status: 0, 1 when FILE is missing or unreadable, 2 for bad usage.\n";
}

int DumpMain(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << DumpHelp();
    return 0;
  }
  if (args.size() != 1) return UsageError("dump", "expects exactly one FILE");
  if (!args[0].empty() && args[0][0] == '-') return UsageError("dump", "unknown option " + args[0]);
  TJGdata g;
  if (!LoadDrawing(g, args[0], "dump")) return 1;
  std::cout << DumpState(g) << "\n";
  return 0;
}

}  // namespace cli
