// The `exchange` program on POSIX: arguments arrive as the bytes the shell gave
// (UTF-8 in the locales this program serves), the standard streams carry bytes
// unchanged, and a tool is started with posix_spawn.
#include "cli/System.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace cli {

std::string ProgramFileName(std::string_view stem) { return std::string(stem); }

bool DisplayAvailable() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* s = std::getenv(v);
    if (s && *s) return true;
  }
  return false;
}

bool RunProgram(const std::filesystem::path& program, ProgramEnd& end) {
  std::string arg0 = program.string();
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, arg0.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  end = ProgramEnd{};
  if (WIFSIGNALED(status))
    end.stoppedBy = "signal " + std::to_string(WTERMSIG(status));
  else
    end.exitStatus = WEXITSTATUS(status);
  return true;
}

}  // namespace cli

int main(int argc, char** argv) { return cli::Main(std::vector<std::string>(argv + 1, argv + argc)); }
