#include "cli/Common.h"
namespace cli {
int AuditMain(const std::vector<std::string>&) { return 0; }
int HostMain(const std::vector<std::string>&) { return 0; }
std::string AuditHelp() { return ""; }
std::string HostHelp() { return ""; }
}  // namespace cli
