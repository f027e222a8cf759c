// How a tool's run ended, in words a tool's author can act on: an exit status,
// a signal, or one of Windows' exception and loader codes by its name.
#pragma once

#include <string>

#include "cli/SystemCalls.h"

namespace jww {

namespace cli {

// "ended with exit status 3", "was ended by signal 15", "ended with
// 0xC0000135: a DLL it needs was not found; ...", "ended with 0xC0000017";
// for a run that ended with status 0, the empty text. A negative code is one of
// Windows' (its high bit set), never an exit status on POSIX.
std::string DescribeToolEnd(const ProgramEnd& end);

}  // namespace cli

}  // namespace jww
