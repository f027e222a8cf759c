// The inspection and host program of the exchange library: dump, call, audit,
// render, host and new, each a sub-command with its own help.
#include <array>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "cli/Suggest.h"
#include "cli/SystemCalls.h"
#include "exchange/JwwVersion.h"
#include "src/platform/Platform.h"

namespace jww {

namespace cli {

namespace {

struct SubCommand {
  std::string_view name;
  int (*main)(const std::vector<std::string>& args);
  std::string (*help)();
  bool exchangeFiles;  // reads or writes exchange files, in the code page when unmarked
};

const std::array<SubCommand, 6> kSubCommands = {{
    {"dump", DumpMain, DumpHelp, true},
    {"call", CallMain, CallHelp, true},
    {"audit", AuditMain, AuditHelp, true},
    {"render", RenderMain, RenderHelp, true},
    {"host", HostMain, HostHelp, true},
    {"new", NewMain, NewHelp, false},  // a project's files are UTF-8
}};

// The match is exact, so "Dump" gives null here, though the suggestion, which ignores case, then
// offers "dump" at distance 0. The pointer refers to the static table and stays valid.
const SubCommand* FindSubCommand(std::string_view name) {
  for (const SubCommand& s : kSubCommands)
    if (s.name == name) return &s;
  return nullptr;
}

int UnknownSubCommand(const std::string& name) {
  std::vector<std::string_view> names{"help"};
  for (const SubCommand& s : kSubCommands) names.push_back(s.name);
  std::cerr << "exchange: unknown sub-command " << ShownBytes(name) << DidYouMean(name, names)
            << "\n"
            << "Try 'exchange --help'.\n";
  return 2;
}

// `exchange help [SUB]`: the same texts as --help.
int HelpMain(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::cout << MainHelp();
    return 0;
  }
  if (args.size() > 1) {
    std::cerr << "exchange help: expects one SUB-COMMAND\nTry 'exchange --help'.\n";
    return 2;
  }
  const SubCommand* s = FindSubCommand(args[0]);
  if (!s) return UnknownSubCommand(args[0]);
  std::cout << s->help();
  return 0;
}

// The host writes its files without a mark in code page 932. A system with
// another ANSI code page (a Windows set to another language) reads and writes
// such files in its own, which holds no Japanese text: said once per run.
void WarnOfCodePage() {
  if (platform::AnsiCodePage() == 932) return;
  std::cerr << "exchange: warning: the system's ANSI code page is "
            << platform::AnsiCodePageName()
            << ", not 932: files without a byte-order mark are read and written in it, which "
               "cannot hold the host's Japanese text (set the system locale for non-Unicode "
               "programs to Japanese)\n";
}

}  // namespace

std::string MainHelp() {
  return "Usage: exchange SUB-COMMAND [OPTION...] [FILE]\n"
         "       exchange help [SUB-COMMAND] | --help | --version\n"
         "Inspects and scripts exchange files (JWC_TEMP.TXT) and plays the host's part\n"
         "of a tool run, and starts new tools.\n"
         "  dump [--pretty] FILE          the whole state after reading FILE, as JSON\n"
         "                                (--pretty: indented)\n"
         "  call [--escape-at N] [FILE]   library operations from standard input\n"
         "  audit [--json] FILE           lines of FILE that no key takes, or that are\n"
         "                                read as a line segment without being four\n"
         "                                numbers (--json: as JSON)\n"
         "  render [-o OUT.svg] FILE      the drawing of FILE as an SVG picture\n"
         "  host [--tool PATH] [--previews DIR] [--timeout SECONDS] [--every-kind | FILE]\n"
         "                                the host's part of a tool run\n"
         "  new [--python] DIR            a new tool project with a form, built and\n"
         "                                tested against the installed SDK\n"
         "FILE - is standard input for dump, audit, render and host.\n"
         "'exchange help SUB-COMMAND' or 'exchange SUB-COMMAND --help' describes each.\n";
}

namespace {

int Run(std::vector<std::string> args) {
  if (args.empty()) {
    std::cerr << "exchange: a sub-command is needed\n" << MainHelp();
    return 2;
  }
  const std::string sub = args[0];
  args.erase(args.begin());
  if (sub == "--help" || sub == "-h") {
    std::cout << MainHelp();
    return 0;
  }
  if (sub == "--version") {
    std::cout << "exchange " << JWW_VERSION_STRING << "\n";
    return 0;
  }
  if (sub == "help") return HelpMain(args);
  if (const SubCommand* s = FindSubCommand(sub)) {
    if (s->exchangeFiles && !AsksForHelp(args)) WarnOfCodePage();  // help reads no file
    return s->main(args);
  }
  if (!sub.empty() && sub[0] == '-') {
    std::cerr << "exchange: unknown option " << ShownBytes(sub) << "\nTry 'exchange --help'.\n";
    return 2;
  }
  return UnknownSubCommand(sub);
}

}  // namespace

int Main(std::vector<std::string> args) {
  const std::string sub = !args.empty() && FindSubCommand(args[0]) ? args[0] : "";
  int status;
  try {
    status = Run(std::move(args));
  } catch (const std::bad_alloc&) {
    // Whatever ran out of memory, the program ends with one plain message.
    std::cerr << "exchange" << (sub.empty() ? "" : " " + sub) << ": out of memory\n";
    status = 1;
  }
  return CheckedStatus(sub, status);
}

}  // namespace cli

}  // namespace jww
