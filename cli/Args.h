// The command line of a sub-command, read by its table of options: flags, options
// that take a value, and FILE operands ("-" among them, for standard input;
// after "--" every word is a FILE).
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace jww {

namespace cli {

struct OptionRule {
  std::string_view name;   // "--pretty", "-o"
  std::string_view value;  // what the option needs after it ("a path"); empty for a flag
};

struct ParsedArgs {
  std::set<std::string, std::less<>> flags;
  std::map<std::string, std::string, std::less<>> values;  // the last value given wins
  std::vector<std::string> files;

  bool Has(std::string_view flag) const { return flags.count(flag) > 0; }
  bool HasValue(std::string_view option) const { return values.count(option) > 0; }
};

// Whether args ask for the help: --help or -h before any "--".
bool AsksForHelp(const std::vector<std::string>& args);

// Reads args of `sub` by its options, with at most maxFiles FILEs. --help or -h
// prints help() and gives false with status 0: the sub-command is done. Bad
// usage (an unknown option, a missing value, too many FILEs) is told as
// UsageError tells it: false, and status 2.
bool ParseArgs(const std::string& sub, const std::vector<std::string>& args,
               const std::vector<OptionRule>& rules, std::size_t maxFiles, std::string (*help)(),
               ParsedArgs& parsed, int& status);

}  // namespace cli

}  // namespace jww
