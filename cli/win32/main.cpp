// The entry point on Windows: the arguments arrive in UTF-16 and are handed on
// in UTF-8, and the standard streams are set up for the time of the run.
#include <string>
#include <vector>

#include "cli/SystemCalls.h"
#include "cli/win32/StandardStreams.h"
#include "src/platform/Platform.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(jww::platform::Utf8Encode(reinterpret_cast<const char16_t*>(argv[i])));
  jww::cli::StandardStreams streams;
  return jww::cli::Main(args);
}
