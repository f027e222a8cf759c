// The entry point on POSIX: the arguments are the bytes the shell gave, UTF-8
// in the locales this program serves, and the standard streams carry bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli/SystemCalls.h"

namespace {

// A standard stream the caller closed is held by a descriptor that fails every
// use of it, so that its writing is an error as on a closed stream, and no file
// the program opens takes its number (and then its text).
void HoldClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  return jww::cli::Main(std::vector<std::string>(argv + 1, argv + argc));
}
