// How the host tells the end of a tool's run: exit statuses, signals, and
// Windows' exception and loader codes by name, unknown ones in hex.
#include <gtest/gtest.h>

#include <cstdint>

#include "cli/ToolEnd.h"

namespace jww {

namespace cli {
namespace {

// A Windows code as GetExitCodeProcess gives it, read into the int of ProgramEnd.
ProgramEnd WindowsCode(std::uint32_t code) { return {false, static_cast<int>(code)}; }

TEST(DescribeToolEnd, ExitStatusesSignalsAndWindowsCodes) {
  const std::pair<ProgramEnd, std::string> cases[] = {
      {{false, 0}, ""},
      {{false, 3}, "ended with exit status 3"},
      {{true, 15}, "was ended by signal 15"},
      {WindowsCode(0xC0000135),
       "ended with 0xC0000135: a DLL it needs was not found; a tool built without -static "
       "needs the compiler's DLLs beside it (libstdc++-6.dll, libgcc_s_seh-1.dll, "
       "libwinpthread-1.dll)"},
      {WindowsCode(0xC0000005),
       "ended with 0xC0000005: an access violation: it read or wrote memory that is not its "
       "own"},
      {WindowsCode(0xC00000FD), "ended with 0xC00000FD: a stack overflow"},
      {WindowsCode(0xC0000409), "ended with 0xC0000409: a fast fail: it stopped itself at a "
                                "failed check"},
      {WindowsCode(0x80000003), "ended with 0x80000003: a breakpoint"},
      {WindowsCode(0xC0001234), "ended with 0xC0001234"},  // no name: the code itself
      {WindowsCode(0xE06D7363), "ended with 0xE06D7363"},
  };
  for (const auto& [end, words] : cases) {
    EXPECT_EQ(DescribeToolEnd(end), words) << end.code;
  }
}

}  // namespace
}  // namespace cli

}  // namespace jww
