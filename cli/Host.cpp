// `exchange host`: the host's side of a tool run. It writes the exchange file
// beside the tool, starts the tool without arguments, waits for it, and shows
// what the tool wrote back, with previews of the drawing before and after.
#include <algorithm>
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
#include "cli/ToolEnd.h"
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
  std::string bytes;
  Integer lost = 0, lineNo = 0;
  std::vector<Integer> lines;
  for (const string& line : kSampleDrawing) {
    std::size_t here = 0;
    bytes += platform::AnsiEncode(line, here) + "\r\n";
    ++lineNo;
    if (!here) continue;
    lost += static_cast<Integer>(here);
    lines.push_back(lineNo);
  }
  if (lost) {
    std::cerr << "exchange host: sample drawing: "
              << DescribeLoss(lost, platform::AnsiCodePageName(), "\"?\"", lines) << "\n";
    std::cerr.flush();
  }
  return bytes;
}

// The tool's program: PATH itself, or on Windows PATH.exe when PATH names no
// file and has no extension of its own, as a command line finds it.
std::string FindTool(const std::string& path) {
  std::error_code ec;
  if (fs::exists(PathFromUtf8(path), ec)) return path;
  const std::string withExtension = ProgramFileName(path);
  if (withExtension != path && !PathFromUtf8(path).has_extension() &&
      fs::is_regular_file(PathFromUtf8(withExtension), ec))
    return withExtension;
  return path;
}

// What the host can tell of the text the tool wrote back, beyond its lines: in
// the code page, the characters whose bytes do not decode (read as U+FFFD),
// and bytes that look like UTF-8 written without a mark. Characters the tool
// could not write in the code page are "?" by now, the same as a "?" it meant:
// only the tool's own TJGdata knew them (SaveLostChars).
void TellWhatReadsBadly(const std::string& bytes, platform::TextEncoding enc,
                        const std::vector<string>& lines) {
  if (enc != platform::TextEncoding::Ansi) return;
  Integer undecoded = 0, lineNo = 0;
  std::vector<Integer> where;
  for (const string& l : lines) {
    ++lineNo;
    const auto n = static_cast<Integer>(std::count(l.begin(), l.end(), u'\uFFFD'));
    if (!n) continue;
    undecoded += n;
    where.push_back(lineNo);
  }
  if (undecoded)
    std::cout << "exchange host: " << undecoded << " character" << (undecoded == 1 ? "" : "s")
              << " of JWC_TEMP.TXT do" << (undecoded == 1 ? "es" : "") << " not decode in "
              << platform::AnsiCodePageName() << " (read as U+FFFD) in " << LinesPhrase(where)
              << "\n";
  if (platform::Utf8FormOf(bytes) == platform::Utf8Form::Utf8)
    std::cout << "exchange host: note: JWC_TEMP.TXT " << LooksLikeUtf8Note() << "\n";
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
         "a sample drawing built in, in the ANSI code page, " + platform::AnsiCodePageName() + ") as JWC_TEMP.TXT\n"
         "into the tool's directory, starts the tool without arguments, waits for it,\n"
         "then prints the lines the tool wrote back, or says that it left the file\n"
         "untouched (Cancel, when it ended with status 0) or removed it.\n"
         "  --tool PATH     the tool to run (on Windows PATH.exe too); default: the\n"
         "                  rectangle tool beside this program\n"
         "  --previews DIR  where before.svg (the drawing handed over) and after.svg\n"
         "                  (the drawing once the host has carried out the lines written\n"
         "                  back) go; default: the tool's directory\n"
         "What it tells of the text: the characters of the sample drawing the code page\n"
         "cannot hold; in a file written back in the code page, characters that do not\n"
         "decode and bytes that look like UTF-8 without a mark. A character the tool\n"
         "could not write is a \"?\" by then: only the tool knows it (SaveLostChars).\n"
         "On Linux the rectangle tool needs a display (DISPLAY, e.g. under Xvfb).\n"
         "Exit status: the tool's own when it is not 0 (128 + N when signal N ended\n"
         "it; on Windows an exception's code, named in the report); else 0 when the\n"
         "tool ran, 1 when it could not be run or the files could not be written, 2\n"
         "for bad usage.\n";
}

int HostMain(const std::vector<std::string>& args) {
  ParsedArgs a;
  int status = 0;
  if (!ParseArgs("host", args, {{"--tool", "a path"}, {"--previews", "a path"}}, 1, HostHelp, a,
                 status))
    return status;
  const bool haveTool = a.HasValue("--tool"), haveFile = !a.files.empty();
  const std::string tool = haveTool ? FindTool(a.values.at("--tool")) : DefaultTool();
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

  ProgramEnd end;
  if (!RunAndWait(PathToUtf8(toolPath), end)) {
    std::cerr << "exchange host: " << PathToUtf8(toolPath) << ": cannot be started\n";
    return 1;
  }
  const int result = end.signalled ? kSignalStatusBase + end.code : end.code;
  if (result != 0) std::cout << "exchange host: the tool " << DescribeToolEnd(end) << "\n";

  // The host now reads the file back and carries out its lines on its drawing.
  auto back = ReadBytes(exchangeFile);
  if (!back) {
    std::cout << "exchange host: the tool removed JWC_TEMP.TXT: nothing to carry out\n";
  } else if (*back == handed) {
    // A tool that failed left the file alone, but nobody pressed Cancel.
    std::cout << "exchange host: the tool left JWC_TEMP.TXT untouched"
              << (result == 0 ? " (Cancel)" : "") << ": nothing to carry out\n";
  } else {
    std::vector<string> lines;
    platform::TextEncoding enc = platform::TextEncoding::Ansi;
    if (!platform::ReadTextLines(exchangeText, lines, enc)) {
      std::cout << "exchange host: the tool wrote a JWC_TEMP.TXT that cannot be decoded\n";
    } else {
      std::cout << "exchange host: the tool wrote back " << lines.size() << " line"
                << (lines.size() == 1 ? "" : "s") << " (" << EncodingName(enc) << "):\n";
      for (const string& l : lines) std::cout << "  " << TextToUtf8(l) << "\n";
      TellWhatReadsBadly(*back, enc, lines);
      after.OpenTempFile(exchangeText);
    }
  }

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
