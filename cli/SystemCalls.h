// What `exchange` asks of the operating system beyond the platform layer's files:
// its arguments and standard streams, standard input as bytes, telling a
// directory from a file, starting a program and waiting for it, and what a
// tool left. Each system has its own file of
// these (cli/posix/, cli/win32/), which also holds the program's entry point;
// the rest of the program sees UTF-8 texts only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "support/JwwFileFailure.h"

namespace jww {

namespace cli {

// What the system's entry point calls: the program's arguments after its name,
// in UTF-8 on every system. Returns the exit status.
int Main(std::vector<std::string> args);

// How a program started by RunAndWait ended: its exit status, or the number of
// the signal that ended it; timedOut when it was ended for running too long.
struct ProgramEnd {
  bool signalled = false;
  int code = 0;
  bool timedOut = false;
};

// Why the program (a UTF-8 path) could not be started, checked before anything
// is changed for it: "is not executable", "cannot be read: ..." (its head),
// "is neither a program nor a script with a #! line", "its interpreter ...
// cannot be run"; empty when it can be.
std::string WhyNotStartable(const std::string& program);

// The longest time limit RunAndWait takes, in seconds (some eleven days): both
// systems' clocks hold it.
inline constexpr double kLongestTimeoutSeconds = 1e6;

// Starts the program (a UTF-8 path) without arguments and waits for it; false
// when it could not be started. A termination signal that reaches this program
// meanwhile (TERM, INT, HUP) is passed on to it, and it is waited for still.
// With timeoutSeconds above 0 (at most kLongestTimeoutSeconds) a program that
// runs longer is asked to end (TERM), and a few seconds later made to (KILL).
// Signals go to its process group, which holds what it started, and to the
// program itself when it has left that group. On Windows the code is the exit
// code as the shell shows it (an exception such as 0xC0000005 is negative); no
// signals, and a program running too long is ended at once.
bool RunAndWait(const std::string& program, ProgramEnd& end, double timeoutSeconds = 0);

// What stands under a name: under the exchange file's once a tool has ended,
// or JWC_TEMP.TXT where a tool should not have written it.
enum class LeftKind {
  Missing,     // nothing: the tool removed it
  File,        // a regular file, to be read back
  Link,        // a symbolic link, which the host never wrote: not followed
  Other,       // a directory, a FIFO, a device...
  Unreadable,  // the name cannot be looked at, or a regular file not opened
};
struct LeftFile {
  LeftKind kind = LeftKind::Missing;
  std::string what;        // Link: its target; Other: "a directory", "a FIFO"...
  jww::FileFailure why{};  // Unreadable: the system's reason
  // File: its size, and the time of its last change in the system's units;
  // with the kind and `what`, enough to tell that it changed.
  std::uint64_t size = 0;
  std::int64_t time = 0;

  bool SameAs(const LeftFile& o) const {
    return kind == o.kind && what == o.what && size == o.size && time == o.time;
  }
};
// What stands under the name, looked at without opening it and without
// following a link.
LeftFile LookAt(const string& name);
// The same, a regular file also opened, never through a link and never
// waiting on a FIFO, to see that it can be read (else Unreadable, with why).
LeftFile InspectLeft(const string& name);

// Reads a regular file in parts, never through a symbolic link, never blocking
// on something that is not a file: false, with the reason, when it cannot be
// opened as one or a read fails (the parts handed on so far are not the file).
bool ReadFileParts(const string& name, const std::function<void(std::string_view)>& part,
                   jww::FileFailure& why);

// The lines of `exchange host`'s help that tell what this system does: where
// the rectangle's copy runs (the end of --tool's lines), what --timeout does,
// what becomes of the signals that reach the host, and when a tool needs a
// display. Each whole lines, ending in a line end.
struct HostHelpLines {
  std::string_view copyPlace, timeout, signals, display;
};
extern const HostHelpLines kHostHelpLines;

// A program's file name as the system names programs: "rectangle" on POSIX,
// "rectangle.exe" on Windows.
std::string ProgramFileName(std::string_view stem);

// This program's own file as a path of the command line's form: UTF-8, or on
// POSIX the very bytes of a name that is no UTF-8, so that the files beside it
// are the ones found.
std::string OwnProgramFile();

// The directory where this user's programs keep their state, in UTF-8: on POSIX
// XDG_STATE_HOME (when absolute), else ~/.local/state; on Windows %LOCALAPPDATA%.
// Empty when the environment names none. Nothing is created.
std::string UserStateDirectory();

// Whether a program with windows can show them: on POSIX a display (DISPLAY,
// WAYLAND_DISPLAY, or a Qt platform such as offscreen); always on Windows.
bool DisplayAvailable();

}  // namespace cli

}  // namespace jww
