// The exchange program's files under injected faults (see tests/FaultSweep.h):
// dump's reading, call's script from standard input and the file it saves,
// render's picture written with -o, and host's exchange file and previews,
// each call of each failed in turn. Of host the exchange file is
// judged here (whole: the old, the handed-over or the tool's) and that nothing
// is left beside it; what it reports of a failure, and which drawing its
// previews show after one, is its own tests' matter.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/Common.h"
#include "tests/FaultSweep.h"
#include "tests/TestSupport.h"

namespace jww {

namespace {

using faultsweep::Operation;
using faultsweep::Outcome;

// A sub-command run in this process: its exit status, and what it printed.
Outcome RunMain(int (*main)(const std::vector<std::string>&), std::vector<std::string> args) {
  std::ostringstream out, err;
  std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
  const int status = main(args);
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  std::cout.clear();
  // The program tells a failure in words only: its code is not asked.
  return {status == 0, 0, err.str(), out.str()};
}

// `run` with standard input read from `file` (opened outside the seam, so
// that only the program's own reading of it is failed).
Outcome WithInput(const std::string& file, const std::function<Outcome()>& run) {
  const int saved = ::dup(STDIN_FILENO);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (saved < 0 || fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) {
    ADD_FAILURE() << "standard input not redirected";
    return {};
  }
  ::close(fd);
  Outcome got = run();
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  return got;
}

std::string Drawing(int n) {
  std::string bytes = "lg1\r\nly2\r\nlc3\r\n";
  for (int i = 0; i < n; ++i) bytes += std::to_string(i) + " 0 1 123456789\r\n";
  return bytes;
}

TEST(CliFileFaults, DumpCallRenderAndHostWithEveryCallFailedInTurn) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string input = tmp.File("in.txt"), large = tmp.File("large.txt");
  ASSERT_TRUE(WriteBytes(input, Drawing(20)));
  ASSERT_TRUE(WriteBytes(large, Drawing(80000)));  // read in parts
  const std::string saves = tmp.File("saves"), saved = saves + "/saved.txt";
  // Past the first read's half, so that a read cut short cuts the script.
  const std::string callScript = tmp.File("script.txt");
  ASSERT_TRUE(WriteBytes(callScript, "S_Init\nS_Line 0 0 100 0\nSaveTempFile \"" + saved +
                                     "\"\ndump\n" + std::string(200000, '#') + "\n"));
  const std::string out = tmp.File("out"), svg = out + "/drawing.svg";
  const std::string tool = tmp.File("tool"), script = tool + "/tool.sh";
  const std::string handed = tool + "/JWC_TEMP.TXT";
  const auto fresh = [](const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
  };

  const std::vector<Operation> operations = {
      {"dump, 1.3 MiB",
       [] {},
       [large] { return RunMain(cli::DumpMain, {large}); },
       {large},
       {},
       {},
       false,
       {}},
      {"call, its script from standard input, saving over an old file",
       [fresh, saves, saved] {
         fresh(saves);
         ASSERT_TRUE(WriteBytes(saved, "old\r\n"));
       },
       [input, callScript] {
         return WithInput(callScript, [input] { return RunMain(cli::CallMain, {input}); });
       },
       {saved},
       {saves},
       {},
       false,
       {}},
      {"render -o over an old picture",
       [fresh, out, svg] {
         fresh(out);
         ASSERT_TRUE(WriteBytes(svg, "<svg/>"));
       },
       [input, svg] { return RunMain(cli::RenderMain, {input, "-o", svg}); },
       {svg},
       {out},
       {},
       false,
       {}},
      {"host",
       [fresh, tool, script, handed] {
         fresh(tool);
         ASSERT_TRUE(WriteBytes(handed, "hq\r\n"));
         ASSERT_TRUE(WriteBytes(script, "#!/bin/sh\ncd \"$(dirname \"$0\")\" && "
                                        "printf 'lg0\\r\\n0 0 100 0\\r\\n' >JWC_TEMP.TXT\n"));
         ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
       },
       [input, script] { return RunMain(cli::HostMain, {"--tool", script, input}); },
       {handed},
       {tool},
       {},
       true,
       // The drawing handed over, where the host stopped before the tool ran.
       {Drawing(20)}},
  };
  faultsweep::Size size;
  for (const Operation& op : operations) faultsweep::Sweep(op, size);
  std::printf("cli file faults: %zu operations, %zu calls, %zu runs\n", size.operations,
              size.calls, size.runs);
}

}  // namespace

}  // namespace jww
