// The entry point on POSIX: the arguments are the bytes the shell gave, UTF-8
// in the locales this program serves, and the standard streams carry bytes.
#include <string>
#include <vector>

#include "cli/SystemCalls.h"

int main(int argc, char** argv) {
  return jww::cli::Main(std::vector<std::string>(argv + 1, argv + argc));
}
