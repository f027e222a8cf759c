// `exchange host`: the host's side of a tool run. It writes the exchange file
// beside the tool, starts the tool without arguments, waits for it, and shows
// what the tool wrote back, with previews of the drawing before and after.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "cli/Common.h"
#include "cli/Render.h"
#include "platform/Platform.h"

extern char** environ;

namespace cli {

namespace fs = std::filesystem;

namespace {

// The drawing that the host hands over when no FILE is given: a header, two
// layers with names, the current attributes and a few entities of several kinds.
// Written in the ANSI code page without a mark, as the host writes it.
const std::vector<string> kSampleDrawing = {
    u"file=C:\\図面\\見本.drawing",
    u"hk 0",
    u"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
    u"hzs 420 297",
    u"hn 0 0 420 297",
    u"lgn基本",
    u"lg0 1",
    u"ly1 2",
    u"lyn外形",
    u"lc2",
    u"lt1",
    u"lw1",
    u"cn1",
    u"pl",
    u"20 20 180 20",
    u"180 20 180 120",
    u"180 120 20 120",
    u"#",
    u"lc6",
    u"ci 260 70 40",
    u"ci 260 70 60 0 90 0.5 30",
    u"lc2",
    u"ch 20 150 1 0 \"見本の図面",
    u"pn5",
    u"pt 320 200",
    u"ly2",
    u"lyn塗り",
    u"lc10 255",
    u"sl 300 20 380 20 380 60",
};

std::string DefaultTool() {
  fs::path self(TextToUtf8(platform::ProgramFilePath()));
  return (self.parent_path() / "rectangle").string();
}

std::optional<std::string> ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
  f.close();
  return static_cast<bool>(f);
}

bool HaveDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* s = std::getenv(v);
    if (s && *s) return true;
  }
  const char* qpa = std::getenv("QT_QPA_PLATFORM");  // e.g. offscreen
  return qpa && *qpa;
}

// Starts the tool with no arguments and waits; false when it could not be started.
bool RunTool(const std::string& tool, int& status) {
  std::string arg0 = tool;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool WritePreview(const fs::path& p, TJGdata& g) {
  if (WriteBytes(p, RenderSvg(g))) return true;
  std::cerr << "exchange host: " << p.string() << ": cannot be written\n";
  return false;
}

}  // namespace

std::string HostHelp() {
  return "Usage: exchange host [--tool PATH] [--previews DIR] [FILE]\n"
         "Plays the host's part of a tool run: writes FILE (or a sample drawing built\n"
         "in, CP932) as JWC_TEMP.TXT into the tool's directory, starts the tool without\n"
         "arguments, waits for it, then prints the lines the tool wrote back, or says\n"
         "that it left the file untouched (Cancel) or removed it.\n"
         "  --tool PATH     the tool to run; default: the rectangle tool beside this\n"
         "                  program\n"
         "  --previews DIR  where before.svg (the drawing handed over) and after.svg\n"
         "                  (the drawing once the host has carried out the lines written\n"
         "                  back) go; default: the tool's directory\n"
         "The rectangle tool needs a display (DISPLAY, e.g. under Xvfb).\n"
         "Exit status: 0 when the tool ran, 1 when it could not be run or the files\n"
         "could not be written, 2 for bad usage.\n";
}

int HostMain(const std::vector<std::string>& args) {
  std::string tool, file, previews;
  bool haveTool = false, haveFile = false, havePreviews = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--help" || a == "-h") {
      std::cout << HostHelp();
      return 0;
    }
    if (a == "--tool" || a == "--previews") {
      if (k + 1 >= args.size()) return UsageError("host", a + " needs a path");
      (a == "--tool" ? tool : previews) = args[++k];
      (a == "--tool" ? haveTool : havePreviews) = true;
    } else if (!a.empty() && a[0] == '-') {
      return UsageError("host", "unknown option " + a);
    } else if (!haveFile) {
      file = a;
      haveFile = true;
    } else {
      return UsageError("host", "only one FILE may be given");
    }
  }
  if (!haveTool) tool = DefaultTool();

  std::error_code ec;
  fs::path toolPath = fs::canonical(tool, ec);  // the tool reads beside its real file
  if (ec || !fs::is_regular_file(toolPath)) {
    std::cerr << "exchange host: " << tool << ": no such tool\n";
    return 1;
  }
  if (!haveTool && !HaveDisplay()) {
    std::cerr << "exchange host: no display (DISPLAY is not set): the rectangle tool needs "
                 "one, e.g. under Xvfb\n";
    return 1;
  }

  // What the host hands over: FILE's bytes unchanged, or the sample drawing.
  std::string handed;
  if (haveFile) {
    auto bytes = ReadBytes(file);
    if (!bytes || fs::is_directory(file)) {
      std::cerr << "exchange host: " << file << ": cannot be read\n";
      return 1;
    }
    handed = *bytes;
  } else {
    for (const string& line : kSampleDrawing) handed += platform::AnsiEncode(line) + "\r\n";
  }
  const fs::path exchangeFile = toolPath.parent_path() / "JWC_TEMP.TXT";
  if (!WriteBytes(exchangeFile, handed)) {
    std::cerr << "exchange host: " << exchangeFile.string() << ": cannot be written\n";
    return 1;
  }
  string exchangeText;
  PathToText(exchangeFile.string(), exchangeText);
  // The host's drawing as handed over; `after` will also carry out what comes back.
  TJGdata before, after;
  before.OpenTempFile(exchangeText);
  after.OpenTempFile(exchangeText);
  std::cout << "exchange host: wrote " << exchangeFile.string() << " ("
            << (haveFile ? file : std::string("sample drawing")) << "); starting "
            << toolPath.string() << "\n";
  std::cout.flush();

  int status = 0;
  if (!RunTool(toolPath.string(), status)) {
    std::cerr << "exchange host: " << toolPath.string() << ": cannot be started\n";
    return 1;
  }
  int result = 0;
  if (WIFSIGNALED(status)) {
    std::cout << "exchange host: the tool was ended by signal " << WTERMSIG(status) << "\n";
    result = 1;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    std::cout << "exchange host: the tool ended with exit status " << WEXITSTATUS(status) << "\n";
  }

  // The host now reads the file back and carries out its lines on its drawing.
  auto back = ReadBytes(exchangeFile);
  if (!back) {
    std::cout << "exchange host: the tool removed JWC_TEMP.TXT: nothing to carry out\n";
  } else if (*back == handed) {
    std::cout << "exchange host: the tool left JWC_TEMP.TXT untouched (Cancel): nothing to "
                 "carry out\n";
  } else {
    std::vector<string> lines;
    platform::TextEncoding enc = platform::TextEncoding::Ansi;
    if (!platform::ReadTextLines(exchangeText, lines, enc)) {
      std::cout << "exchange host: the tool wrote a JWC_TEMP.TXT that cannot be decoded\n";
    } else {
      std::cout << "exchange host: the tool wrote back " << lines.size() << " line"
                << (lines.size() == 1 ? "" : "s") << " (" << EncodingName(enc) << "):\n";
      for (const string& l : lines) std::cout << "  " << TextToUtf8(l) << "\n";
      after.OpenTempFile(exchangeText);
    }
  }

  const fs::path dir = havePreviews ? fs::path(previews) : toolPath.parent_path();
  const fs::path beforeSvg = dir / "before.svg", afterSvg = dir / "after.svg";
  if (!WritePreview(beforeSvg, before) || !WritePreview(afterSvg, after)) return 1;
  std::cout << "exchange host: previews " << beforeSvg.string() << " and " << afterSvg.string()
            << "\n";
  return result;
}

}  // namespace cli
