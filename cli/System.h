// What the `exchange` program needs from the system beyond the library's own
// platform layer: its arguments and standard streams, and starting a tool and
// waiting for it. One implementation per system (cli/posix/, cli/win32/); the
// sub-commands see only UTF-8 texts and file-system paths (cli/Paths.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What the system's entry point calls: the program's arguments after its name,
// in UTF-8 on every system. Returns the exit status.
int Main(std::vector<std::string> args);

// A program's file name as the system names programs: "rectangle" on POSIX,
// "rectangle.exe" on Windows.
std::string ProgramFileName(std::string_view stem);

// Whether a program with windows can show them: on POSIX a display (DISPLAY,
// WAYLAND_DISPLAY, or a Qt platform such as offscreen); always on Windows.
bool DisplayAvailable();

// How a started program ended: its exit status, or what stopped it from
// outside ("signal 9", "exception 0xC0000005"), when `stoppedBy` is not empty.
struct ProgramEnd {
  int exitStatus = 0;
  std::string stoppedBy;
};

// Starts the program file `program` without arguments (its name only), in the
// current directory, and waits for it to end. False when it cannot be started.
bool RunProgram(const std::filesystem::path& program, ProgramEnd& end);

}  // namespace cli
