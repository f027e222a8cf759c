// One whole run of the library on a drawing, as a process of its own, for timing
// and peak memory beside `exchange call`: read FILE, and with OUT also re-emit
// every entity (S_Init, S_EntAll or S_EntAllp with no overrides) and write OUT.
//
//   drawing_run FILE [OUT] [--grouped]
#include <cstdio>
#include <cstring>
#include <string>

#include "exchange/JwwGaibu.h"
#include "src/platform/Platform.h"

int main(int argc, char** argv) {
  std::string in, out;
  bool grouped = false;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--grouped") == 0)
      grouped = true;
    else if (in.empty())
      in = argv[k];
    else if (out.empty())
      out = argv[k];
    else
      in.clear(), k = argc;  // too many: usage below
  }
  if (in.empty()) {
    std::fprintf(stderr, "usage: drawing_run FILE [OUT] [--grouped]\n");
    return 2;
  }
  jww::string inName, outName;
  if (!jww::platform::Utf8Decode(in, inName) || !jww::platform::Utf8Decode(out, outName)) {
    std::fprintf(stderr, "drawing_run: file names must be UTF-8\n");
    return 2;
  }
  // The run measures the library, not a display connection.
  jww::platform::SetEscapeKeySource([] { return false; });
  TJGdata g;
  g.OpenTempFile(inName);
  if (g.EntN == 0) {
    std::fprintf(stderr, "drawing_run: %s holds no entity\n", in.c_str());
    return 1;
  }
  if (!out.empty()) {
    g.S_Init();
    if (grouped)
      g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    else
      g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    if (!g.SaveTempFile(outName)) {
      std::fprintf(stderr, "drawing_run: %s could not be written\n", out.c_str());
      return 1;
    }
  }
  return 0;
}
