// What `exchange` asks of the operating system beyond the platform layer's files:
// its arguments and standard streams, standard input as bytes, telling a
// directory from a file, and starting a program and waiting for it. Each system
// has its own file of these (cli/posix/, cli/win32/), which also holds the
// program's entry point; the rest of the program sees UTF-8 texts only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace jww {

namespace cli {

// What the system's entry point calls: the program's arguments after its name,
// in UTF-8 on every system. Returns the exit status.
int Main(std::vector<std::string> args);

// All of standard input, unchanged (typed into a Windows console: the text in
// UTF-8); false on a read error.
bool ReadStandardInput(std::string& bytes);

// Whether the name is that of a directory.
bool IsDirectory(const string& name);

// How a program started by RunAndWait ended: its exit status, or the number of
// the signal that ended it.
struct ProgramEnd {
  bool signalled = false;
  int code = 0;
};

// Starts the program (a UTF-8 path) without arguments and waits for it; false
// when it could not be started. On Windows the code is the exit code as the
// shell shows it (an exception such as 0xC0000005 is negative); no signals.
bool RunAndWait(const std::string& program, ProgramEnd& end);

// A program's file name as the system names programs: "rectangle" on POSIX,
// "rectangle.exe" on Windows.
std::string ProgramFileName(std::string_view stem);

// Whether a program with windows can show them: on POSIX a display (DISPLAY,
// WAYLAND_DISPLAY, or a Qt platform such as offscreen); always on Windows.
bool DisplayAvailable();

}  // namespace cli

}  // namespace jww
