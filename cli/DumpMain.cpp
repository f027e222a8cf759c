/*
 * Loads the drawing whole before WriteState streams its JSON to standard output, so a FILE that
 * cannot be read gives status 1 and no partial JSON.
 */
#include <iostream>

#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Dump.h"
#include "cli/Json.h"

namespace jww {

namespace cli {

std::string DumpHelp() {
  return "Usage: exchange dump [--pretty] FILE\n"
         "Reads FILE (- for standard input) as an exchange file into a new drawing\n"
         "object and prints its whole state as one line of JSON: every field under its\n"
         "own name (the attribute state w_... included), fixed tables in full, entity\n"
         "arrays and buffers up to their counts. Doubles are written in their shortest\n"
         "exact form; texts in UTF-8, a lone surrogate as a \\u escape; an infinity or\n"
         "NaN as the string \"Infinity\", \"-Infinity\" or \"NaN\".\n"
         "  --pretty   the same JSON indented, one member or element per line\n"
         "Exit status: 0, 1 when FILE is missing or unreadable, 2 for bad usage.\n";
}

int DumpMain(const std::vector<std::string>& args) {
  ParsedArgs a;
  int status = 0;
  if (!ParseArgs("dump", args, {{"--pretty", ""}}, 1, DumpHelp, a, status)) return status;
  // ParseArgs lets a missing FILE through, so it is caught here, before files[0] is read.
  if (a.files.empty()) return UsageError("dump", "expects a FILE");
  TJGdata g;
  // LoadDrawing has already told the reason on standard error; only the status is left to give.
  if (!LoadDrawing(g, a.files[0], "dump")) return 1;
  StreamSink out(std::cout);
  if (a.Has("--pretty")) {
    // Sits in front of `out`, so WriteState runs the same for both layouts; finished before the
    // closing newline goes straight to std::cout.
    IndentingSink indented(out);
    WriteState(g, indented);
    indented.Finish();
  } else {
    WriteState(g, out);
  }
  std::cout << "\n";
  return 0;
}

}  // namespace cli

}  // namespace jww
