// The inspection and host program of the exchange library: dump, call, audit,
// render and host, each a sub-command with its own help.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Common.h"
#include "platform/LargeBlocks.h"

namespace cli {

std::string MainHelp() {
  return "Usage: exchange SUB-COMMAND ...\n"
         "  dump FILE                     the whole state after reading FILE, as JSON\n"
         "  call [FILE] [--escape-at N]   library operations from standard input\n"
         "  audit FILE                    lines of FILE that no key takes, or that fall\n"
         "                                through to a line segment\n"
         "  render FILE [-o OUT.svg]      the drawing of FILE as an SVG picture\n"
         "  host [--tool PATH] [FILE]     the host's part of a tool run\n"
         "'exchange SUB-COMMAND --help' describes each one.\n";
}

}  // namespace cli

int main(int argc, char** argv) {
  // The program owns its process: re-emitting a large drawing may size the heap
  // for the lines to come at once.
  platform::AllowHeapTuning(true);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << "exchange: a sub-command is needed\n" << cli::MainHelp();
    return 2;
  }
  std::string sub = args[0];
  args.erase(args.begin());
  if (sub == "--help" || sub == "-h" || sub == "help") {
    std::cout << cli::MainHelp();
    return 0;
  }
  if (sub == "dump") return cli::DumpMain(args);
  if (sub == "call") return cli::CallMain(args);
  if (sub == "audit") return cli::AuditMain(args);
  if (sub == "render") return cli::RenderMain(args);
  if (sub == "host") return cli::HostMain(args);
  std::cerr << "exchange: unknown sub-command " << sub << "\n"
            << "Try 'exchange --help'.\n";
  return 2;
}
