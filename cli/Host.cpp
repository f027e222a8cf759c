// `exchange host`: the host's side of a tool run. It writes the exchange file
// beside the tool, starts the tool without arguments, waits for it, and shows
// what the tool wrote back, with previews of the drawing before and after.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "cli/Args.h"
#include "cli/CodePage.h"
#include "cli/Common.h"
#include "cli/Paths.h"
#include "cli/Render.h"
#include "cli/SystemCalls.h"
#include "platform/Platform.h"

namespace jww {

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
  const fs::path self = PathFromUtf8(TextToUtf8(platform::ProgramFilePath()));
  return PathToUtf8(self.parent_path() / ProgramFileName("rectangle"));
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

// The sample drawing's bytes as the host writes them, in the code page; a
// character it cannot hold is told, as the host would lose it too.
std::string SampleBytes() {
  const CodePageLoss loss = LinesLosses(kSampleDrawing);
  if (loss.characters) std::cerr << "exchange host: sample drawing: " << DescribeLoss(loss) << "\n";
  std::string bytes;
  for (const string& line : kSampleDrawing) bytes += platform::AnsiEncode(line) + "\r\n";
  return bytes;
}

// FILE's bytes (standard input's for "-") as the host hands them over; a message
// and false when there are none to be had.
bool FileBytes(const std::string& file, std::string& bytes) {
  if (IsStandardInput(file)) {
    if (ReadStandardInput(bytes)) return true;
    std::cerr << "exchange host: standard input: cannot be read\n";
    return false;
  }
  string name;
  jww::FileFailure why;
  if (!PathToText(file, name)) {
    std::cerr << "exchange host: " << file << ": the file name is not UTF-8\n";
    return false;
  }
  if (platform::ReadWholeFile(name, bytes, why)) return true;
  std::cerr << "exchange host: " << file << ": " << FailureWords(why) << "\n";
  return false;
}

// JWC_TEMP.TXT in the working directory, when that is not the tool's: a tool
// that opens the bare name reads and writes there, and the host never sees it.
struct StrayFile {
  fs::path path;                     // empty when the working directory is the tool's
  std::optional<std::string> bytes;  // before the run; none when there was no file
};

StrayFile WatchStray(const fs::path& toolDir) {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec || fs::equivalent(here, toolDir, ec)) return {};
  const fs::path p = here / "JWC_TEMP.TXT";
  return {p, ReadBytes(p)};
}

bool StrayWritten(const StrayFile& stray) {
  if (stray.path.empty()) return false;
  const auto now = ReadBytes(stray.path);
  return now && now != stray.bytes;
}

// The exit status of a tool ended by a signal, as a shell gives it.
constexpr int kSignalStatusBase = 128;

// Writes the file, or says why it could not.
bool WriteOrSay(const fs::path& p, const std::string& bytes) {
  if (WriteBytes(p, bytes)) return true;
  string name;
  PathToText(PathToUtf8(p), name);
  std::cerr << "exchange host: " << PathToUtf8(p) << ": " << UnwritableReason(name) << "\n";
  return false;
}

}  // namespace

std::string HostHelp() {
  return "Usage: exchange host [--tool PATH] [--previews DIR] [FILE]\n"
         "Plays the host's part of a tool run: writes FILE (- for standard input; else\n"
         "a sample drawing built in, CP932) as JWC_TEMP.TXT into the tool's directory,\n"
         "starts the tool without arguments, waits for it, then prints the lines the\n"
         "tool wrote back, or says that it left the file untouched (Cancel, when it\n"
         "ended with status 0) or removed it, and whether it wrote a JWC_TEMP.TXT into\n"
         "the working directory instead.\n"
         "  --tool PATH     the tool to run; default: the rectangle tool beside this\n"
         "                  program\n"
         "  --previews DIR  where before.svg (the drawing handed over) and after.svg\n"
         "                  (the drawing once the host has carried out the lines written\n"
         "                  back) go; default: the tool's directory\n"
         "On Linux the rectangle tool needs a display (DISPLAY, e.g. under Xvfb).\n"
         "Exit status: the tool's own when it is not 0 (128 + N when signal N ended\n"
         "it); else 0 when the tool ran, 1 when it could not be run or the files could\n"
         "not be written, 2 for bad usage.\n";
}

int HostMain(const std::vector<std::string>& args) {
  ParsedArgs a;
  int status = 0;
  if (!ParseArgs("host", args, {{"--tool", "a path"}, {"--previews", "a path"}}, 1, HostHelp, a,
                 status))
    return status;
  const bool haveTool = a.HasValue("--tool"), haveFile = !a.files.empty();
  const std::string tool = haveTool ? a.values.at("--tool") : DefaultTool();
  const std::string file = haveFile ? a.files[0] : "";

  std::error_code ec;
  fs::path toolPath = fs::canonical(PathFromUtf8(tool), ec);  // the tool reads beside its real file
  if (ec || !fs::is_regular_file(toolPath)) {
    std::cerr << "exchange host: " << tool << ": no such tool\n";
    return 1;
  }
  if (!haveTool && !DisplayAvailable()) {
    std::cerr << "exchange host: no display (DISPLAY is not set): the rectangle tool needs "
                 "one, e.g. under Xvfb\n";
    return 1;
  }

  // What the host hands over: FILE's bytes unchanged, or the sample drawing.
  std::string handed;
  if (haveFile) {
    if (!FileBytes(file, handed)) return 1;
  } else {
    handed = SampleBytes();
  }
  const fs::path exchangeFile = toolPath.parent_path() / "JWC_TEMP.TXT";
  if (!WriteOrSay(exchangeFile, handed)) return 1;
  string exchangeText;
  PathToText(PathToUtf8(exchangeFile), exchangeText);
  // The host's drawing as handed over; `after` will also carry out what comes back.
  TJGdata before, after;
  before.OpenTempFile(exchangeText);
  after.OpenTempFile(exchangeText);
  std::cout << "exchange host: wrote " << PathToUtf8(exchangeFile) << " ("
            << (haveFile ? file : std::string("sample drawing")) << "); starting "
            << PathToUtf8(toolPath) << "\n";
  std::cout.flush();

  const StrayFile stray = WatchStray(toolPath.parent_path());
  ProgramEnd end;
  if (!RunAndWait(PathToUtf8(toolPath), end)) {
    std::cerr << "exchange host: " << PathToUtf8(toolPath) << ": cannot be started\n";
    return 1;
  }
  int result = 0;
  if (end.signalled) {
    std::cout << "exchange host: the tool was ended by signal " << end.code << "\n";
    result = kSignalStatusBase + end.code;
  } else if (end.code != 0) {
    std::cout << "exchange host: the tool ended with exit status " << end.code << "\n";
    result = end.code;
  }

  // The host now reads the file back and carries out its lines on its drawing.
  auto back = ReadBytes(exchangeFile);
  if (!back) {
    std::cout << "exchange host: the tool removed JWC_TEMP.TXT: nothing to carry out\n";
  } else if (*back == handed) {
    // A tool that failed left the file alone, but nobody pressed Cancel; one
    // that ended well either was cancelled or never saved.
    std::cout << "exchange host: the tool left JWC_TEMP.TXT untouched"
              << (result == 0 ? " (Cancel, or a tool that never called SaveTempFile)" : "")
              << ": nothing to carry out\n";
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

  if (StrayWritten(stray))
    std::cout << "exchange host: the tool wrote " << PathToUtf8(stray.path)
              << " in the working directory, which the host never reads: a tool reads and "
                 "writes JWC_TEMP.TXT beside its own program (ProgramDir())\n";

  const fs::path dir =
      a.HasValue("--previews") ? PathFromUtf8(a.values.at("--previews")) : toolPath.parent_path();
  const fs::path beforeSvg = dir / "before.svg", afterSvg = dir / "after.svg";
  if (!WriteOrSay(beforeSvg, RenderSvg(before)) || !WriteOrSay(afterSvg, RenderSvg(after)))
    return result ? result : 1;
  std::cout << "exchange host: previews " << PathToUtf8(beforeSvg) << " and "
            << PathToUtf8(afterSvg) << "\n";
  return result;
}

}  // namespace cli

}  // namespace jww
