// What `exchange` asks of the operating system beyond the platform layer's files:
// standard input as bytes, telling a directory from a file, and starting a
// program and waiting for it. Each system has its own file of these.
#pragma once

#include <string>

#include "exchange/JwwGaibu.h"

namespace cli {

// All of standard input, unchanged; false on a read error.
bool ReadStandardInput(std::string& bytes);

// Whether the name is that of a directory.
bool IsDirectory(const string& name);

// How a program started by RunAndWait ended: its exit status, or the number of
// the signal that ended it.
struct ProgramEnd {
  bool signalled = false;
  int code = 0;
};

// Starts the program without arguments and waits for it; false when it could
// not be started.
bool RunAndWait(const std::string& program, ProgramEnd& end);

}  // namespace cli
