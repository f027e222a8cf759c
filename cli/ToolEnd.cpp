/*
 * Puts the end of a tool's run into words. DescribeToolEnd tests for a signal, then status 0, then
 * a positive status; what remains is negative and is looked up as an unsigned 32-bit code in the
 * table of Windows codes. The timedOut flag is not looked at here.
 */
#include "cli/ToolEnd.h"

#include <cstdint>
#include <cstdio>

namespace jww {

namespace cli {

namespace {

// Windows' codes a tool ends with when the loader or an exception ends it, with
// what each means to the tool's author, and what to do where that is known.
struct WindowsCode {
  std::uint32_t code;
  const char* what;
  const char* hint;  // null: none
};

constexpr WindowsCode kWindowsCodes[] = {
    {0xC0000135, "a DLL it needs was not found",
     "a tool built without -static needs the compiler's DLLs beside it "
     "(libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll)"},
    {0xC0000139, "a DLL it loaded lacks a function it needs",
     "another version of the DLL was found first: a tool linked with -static needs none"},
    {0xC000007B, "a program or DLL of the wrong kind (32-bit beside 64-bit)", nullptr},
    {0xC0000142, "a DLL it needs failed to start", nullptr},
    {0xC0000005, "an access violation: it read or wrote memory that is not its own", nullptr},
    {0xC00000FD, "a stack overflow", nullptr},
    {0xC0000094, "an integer division by zero", nullptr},
    {0xC000001D, "an illegal instruction", nullptr},
    {0xC0000096, "a privileged instruction", nullptr},
    {0xC0000374, "a damaged heap", nullptr},
    {0xC0000409, "a fast fail: it stopped itself at a failed check", nullptr},
    {0xC0000017, "no memory", nullptr},
    {0xC000013A, "Ctrl+C", nullptr},
    {0x80000003, "a breakpoint", nullptr},
};

std::string Hex(std::uint32_t code) {
  // "0x", eight digits and the closing null make 11.
  char s[11];
  std::snprintf(s, sizeof s, "0x%08X", static_cast<unsigned>(code));
  return s;
}

}  // namespace

std::string DescribeToolEnd(const ProgramEnd& end) {
  // Has to come first: code holds the signal's number here, and signal 9 would otherwise read as
  // exit status 9.
  if (end.signalled) return "was ended by signal " + std::to_string(end.code);
  if (end.code == 0) return "";
  if (end.code > 0) return "ended with exit status " + std::to_string(end.code);
  // The cast adds 2^32 to a negative code, giving the table's form: -1073741819 becomes
  // 0xC0000005.
  const auto code = static_cast<std::uint32_t>(end.code);
  for (const WindowsCode& c : kWindowsCodes) {
    if (c.code != code) continue;
    std::string s = "ended with " + Hex(code) + ": " + c.what;
    if (c.hint) s += std::string("; ") + c.hint;
    return s;
  }
  // A code the table lacks still gets its number: -1 is shown as 0xFFFFFFFF.
  return "ended with " + Hex(code);
}

}  // namespace cli

}  // namespace jww
