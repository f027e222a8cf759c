/*
 * Sorts a sub-command's words, in one pass from left to right, into flags, values and files by the
 * caller's option table. The pass stops at the first bad word or help request and leaves the words
 * sorted so far in place, so the results count only when it gives true.
 */
#include "cli/Args.h"

#include <iostream>

#include "cli/Common.h"
#include "cli/Json.h"

namespace jww {

namespace cli {

namespace {

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

}  // namespace

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (IsHelp(a)) return true;
  }
  return false;
}

bool ParseArgs(const std::string& sub, const std::vector<std::string>& args,
               const std::vector<OptionRule>& rules, std::size_t maxFiles, std::string (*help)(),
               ParsedArgs& parsed, int& status) {
  auto refuse = [&](const std::string& message) {
    status = UsageError(sub, message);
    return false;
  };
  // "--" ends the options: every word after it is a FILE, "-x" as well.
  bool optionsEnded = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && IsHelp(a)) {
      std::cout << help();
      status = 0;
      return false;
    }
    // An empty word is taken as a FILE too, not as an unknown option.
    if (optionsEnded || a.empty() || a[0] != '-' || IsStandardInput(a)) {
      if (parsed.files.size() == maxFiles)
        return refuse(maxFiles == 1 ? "only one FILE may be given" : "no FILE is taken");
      parsed.files.push_back(a);
      continue;
    }
    const OptionRule* option = nullptr;
    for (const OptionRule& s : rules)
      if (s.name == a) option = &s;
    if (!option) return refuse("unknown option " + ShownBytes(a));
    if (option->value.empty()) {
      parsed.flags.insert(a);
    } else {
      // The next word is taken whatever it looks like: in "-o --help", with -o taking a value,
      // "--help" becomes that value here, though AsksForHelp would answer true.
      if (k + 1 >= args.size()) return refuse(a + " needs " + std::string(option->value));
      parsed.values[a] = args[++k];
    }
  }
  return true;
}

}  // namespace cli

}  // namespace jww
