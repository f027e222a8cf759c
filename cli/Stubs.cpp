/*
 * HostMain ignores its arguments and returns 0, and HostHelp returns empty text.
 */
#include "cli/Common.h"
namespace cli {
int HostMain(const std::vector<std::string>&) { return 0; }
std::string HostHelp() { return ""; }
}  // namespace cli
