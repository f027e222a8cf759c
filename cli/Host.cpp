// `exchange host`: the host's side of a tool run. It writes the exchange file
// beside the tool, starts the tool without arguments, waits for it, and shows
// what the tool wrote back, with previews of the drawing before and after.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "cli/Paths.h"
#include "cli/Render.h"
#include "cli/Samples.h"
#include "cli/SystemCalls.h"
#include "cli/ToolEnd.h"
#include "src/exchange/JwwProgramAccess.h"
#include "src/exchange/LossWords.h"
#include "src/platform/Platform.h"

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

// What the host can tell of the text the tool wrote back in the code page,
// beyond its lines: the characters whose bytes do not decode (read as U+FFFD),
// by line, and bytes that look like UTF-8 written without a mark. Characters
// the tool could not write in the code page are "?" by now, the same as a "?"
// it meant: only the tool's own TJGdata knew them (SaveLostChars).
struct ReadsBadly {
  Integer undecoded = 0, lineNo = 0;
  std::vector<Integer> lines;
  platform::Utf8Form form = platform::Utf8Form::Ascii;

  void Count(std::u16string_view line) {
    ++lineNo;
    const auto n = static_cast<Integer>(std::count(line.begin(), line.end(), u'\uFFFD'));
    if (!n) return;
    undecoded += n;
    lines.push_back(lineNo);
  }

  void Tell() const {
    if (undecoded)
      std::cout << "exchange host: " << undecoded << " character" << (undecoded == 1 ? "" : "s")
                << " of JWC_TEMP.TXT do" << (undecoded == 1 ? "es" : "") << " not decode in "
                << platform::AnsiCodePageName() << " (read as U+FFFD) in " << LinesPhrase(lines)
                << "\n";
    if (form == platform::Utf8Form::Utf8)
      std::cout << "exchange host: note: JWC_TEMP.TXT " << LooksLikeUtf8Note() << "\n";
  }
};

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
    std::cerr << "exchange host: " << ShownBytes(file) << ": the file name is not UTF-8\n";
    return false;
  }
  if (platform::ReadWholeFile(name, bytes, why)) return true;
  std::cerr << "exchange host: " << ShownBytes(file) << ": " << FailureWords(why) << "\n";
  return false;
}

// JWC_TEMP.TXT in the working directory, when that is not the tool's: a tool
// that opens the bare name reads and writes there, and the host never sees it.
// Told by its kind, size and time alone: the file is never opened, so no link
// is followed and no FIFO waited on.
struct StrayFile {
  fs::path path;  // empty when the working directory is the tool's
  fs::file_type type = fs::file_type::none;
  std::uintmax_t size = 0;
  fs::file_time_type time{};

  bool operator==(const StrayFile&) const = default;
};

StrayFile LookAtStray(const fs::path& p) {
  StrayFile f{p};
  std::error_code ec;
  f.type = fs::symlink_status(p, ec).type();
  if (f.type == fs::file_type::regular) {
    f.size = fs::file_size(p, ec);
    f.time = fs::last_write_time(p, ec);
  }
  return f;
}

StrayFile WatchStray(const fs::path& toolDir) {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec || fs::equivalent(here, toolDir, ec)) return {};
  return LookAtStray(here / "JWC_TEMP.TXT");
}

bool StrayWritten(const StrayFile& before) {
  if (before.path.empty()) return false;
  const StrayFile now = LookAtStray(before.path);
  return now.type != fs::file_type::not_found && now != before;
}

// The exit status of a tool ended by signal N, as a shell gives it: 128 + N.
constexpr int kSignalStatusBase = 128;

// A path for messages.
std::string ShownPath(const fs::path& p) { return ShownBytes(PathToUtf8(p)); }

// Where the default tool runs: a directory of this user's own, never the
// program's (the SDK's bin\ under Program Files, /usr/bin), which a user cannot
// or should not write. The tool's remembered sizes stay there between runs.
fs::path DefaultToolDirectory() {
  const std::string state = UserStateDirectory();
  if (!state.empty()) return PathFromUtf8(state) / "exchange" / "host";
  std::error_code ec;
  return fs::temp_directory_path(ec) / "exchange-host";
}

// The default tool copied into its directory (the copy replaced, so that it is
// the program's own version); the copy's path, or a message and nothing.
std::optional<fs::path> CopyDefaultTool(const fs::path& tool) {
  const fs::path dir = DefaultToolDirectory();
  const fs::path copy = dir / tool.filename();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec) fs::copy_file(tool, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::cerr << "exchange host: " << ShownPath(copy) << ": the rectangle tool cannot be copied ("
              << ec.message() << ")\n";
    return std::nullopt;
  }
  std::cout << "exchange host: running a copy of the rectangle tool in " << ShownPath(dir)
            << ", a directory of its own\n";
  return copy;
}

// The path as the library's text.
string PathText(const fs::path& p) {
  string text;
  PathToText(PathToUtf8(p), text);
  return text;
}

// Writes the file whole as the library writes the exchange file (never one cut
// short), or says why it could not.
bool WriteOrSay(const fs::path& p, const std::function<void(TextSink&)>& write) {
  const string name = PathText(p);
  FileOutput file(name);
  write(file);
  if (file.Commit()) return true;
  std::cerr << "exchange host: " << ShownPath(p) << ": " << FailureWords(file.Failure()) << "\n";
  return false;
}

// Whether the file holds exactly these bytes, read in parts.
bool HoldsBytes(const string& name, std::string_view bytes) {
  std::size_t at = 0;
  bool same = true;
  const bool read = ReadFileParts(name, [&](std::string_view part) {
    same = same && bytes.substr(at, part.size()) == part;
    at += part.size();
  });
  return read && same && at == bytes.size();
}

// Lists the lines the tool wrote back, each shown escaped; false when the file
// cannot be decoded. Two passes, so that the count comes first and no list of
// the lines is held.
bool ListLines(const string& name) {
  std::size_t count = 0;
  platform::TextFileReader reader;
  std::u16string_view line;
  if (!reader.Open(name)) return false;
  while (reader.NextLine(line)) ++count;
  std::cout << "exchange host: the tool wrote back " << count << " line" << (count == 1 ? "" : "s")
            << " (" << EncodingName(reader.Encoding()) << "):\n";
  platform::TextFileReader again;
  if (!again.Open(name)) return false;
  ReadsBadly badly;
  const auto show = [&](std::u16string_view text) {
    std::cout << "  " << Shown(text) << "\n";
    badly.Count(text);
  };
  if (platform::LineBytes* bytes = again.Bytes()) {
    std::string_view raw;
    while (bytes->NextLine(raw)) {
      badly.form = std::max(badly.form, platform::Utf8FormOf(raw));
      show(again.DecodeLine(raw));
    }
  } else {
    while (again.NextLine(line)) show(line);
  }
  if (again.Encoding() == platform::TextEncoding::Ansi) badly.Tell();
  return true;
}

// Looks at what the tool left under the exchange file's name, trusting none of
// it: only a regular file the host can open, never through a link, is read.
// Says what it found; true when it holds lines to carry out (listed here).
bool ReadBack(const fs::path& exchangeFile, const std::string& handed, int result) {
  const string name = PathText(exchangeFile);
  const LeftFile left = InspectLeft(name);
  const char* nothing = ": nothing to carry out\n";
  switch (left.kind) {
    case LeftKind::Missing:
      std::cout << "exchange host: the tool removed JWC_TEMP.TXT" << nothing;
      return false;
    case LeftKind::Link:
      std::cout << "exchange host: the tool left JWC_TEMP.TXT as a symbolic link"
                << (left.what.empty() ? "" : " to " + ShownBytes(left.what)) << ", not followed"
                << nothing;
      return false;
    case LeftKind::Other:
      std::cout << "exchange host: the tool left JWC_TEMP.TXT as " << left.what << nothing;
      return false;
    case LeftKind::Unreadable:
      std::cout << "exchange host: JWC_TEMP.TXT cannot be read" << nothing;
      return false;
    case LeftKind::File:
      break;
  }
  if (HoldsBytes(name, handed)) {
    // A tool that failed left the file alone, but nobody pressed Cancel; one
    // that ended well either was cancelled or never saved.
    std::cout << "exchange host: the tool left JWC_TEMP.TXT untouched"
              << (result == 0 ? " (Cancel, or a tool that never called SaveTempFile)" : "")
              << nothing;
    return false;
  }
  if (!ListLines(name)) {
    std::cout << "exchange host: the tool wrote a JWC_TEMP.TXT that cannot be decoded\n";
    return false;
  }
  return true;
}

// A number of seconds above 0, as --timeout takes it.
bool ReadSeconds(const std::string& text, double& seconds) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, seconds);
  return r.ec == std::errc() && r.ptr == end && seconds > 0 && std::isfinite(seconds);
}

}  // namespace

std::string HostHelp() {
  return "Usage: exchange host [--tool PATH] [--previews DIR] [--timeout SECONDS] [--every-kind | "
         "FILE]\n"
         "Plays the host's part of a tool run: writes FILE (- for standard input; else\n"
         "a sample drawing built in, in the ANSI code page, " + platform::AnsiCodePageName() + ") as JWC_TEMP.TXT\n"
         "into the tool's directory, starts the tool without arguments, waits for it,\n"
         "then prints the lines the tool wrote back, or says that it left the file\n"
         "untouched (Cancel, or a tool that never saved, when it ended with status 0),\n"
         "removed it, or left something that is not read back (a symbolic link, a\n"
         "directory, a FIFO, a file that cannot be read), and whether it wrote a\n"
         "JWC_TEMP.TXT into the working directory instead.\n"
         "  --tool PATH        the tool to run (on Windows PATH.exe too); default: a copy\n"
         "                     of the rectangle tool beside this program, run in a\n" +
         std::string(kHostHelpLines.copyPlace) +
         "  --previews DIR     where before.svg (the drawing handed over) and after.svg\n"
         "                     (the drawing once the host has carried out the lines\n"
         "                     written back) go; default: the tool's directory\n" +
         std::string(kHostHelpLines.timeout) +
         "  --every-kind       hands over a sample drawing of every entity kind (each of\n"
         "                     the 15, a dimension, a block insertion, solids) and two\n"
         "                     indicated points, in CP932: the SDK's examples/every_kind.txt\n"
         "A tool that cannot be started is found out before JWC_TEMP.TXT is written.\n" +
         std::string(kHostHelpLines.signals) +
         "What it tells of the text: the characters of the sample drawing the code page\n"
         "cannot hold; in a file written back in the code page, characters that do not\n"
         "decode and bytes that look like UTF-8 without a mark. A character the tool\n"
         "could not write is a \"?\" by then: only the tool knows it (SaveLostChars).\n" +
         std::string(kHostHelpLines.display) +
         "Exit status: the tool's own when it is not 0 (128 + N when signal N ended\n"
         "it; on Windows an exception's code, named in the report); else 0 when the\n"
         "tool ran, 1 when it could not be run, ran past its time, or the files could\n"
         "not be written, 2 for bad usage.\n";
}

int HostMain(const std::vector<std::string>& args) {
  ParsedArgs a;
  int status = 0;
  if (!ParseArgs(
          "host", args,
          {{"--tool", "a path"},
           {"--previews", "a path"},
           {"--timeout", "a number of seconds"},
           {"--every-kind", ""}},
          1,
          HostHelp, a, status))
    return status;
  const bool haveTool = a.HasValue("--tool"), haveFile = !a.files.empty();
  const std::string tool = haveTool ? FindTool(a.values.at("--tool")) : DefaultTool();
  const std::string file = haveFile ? a.files[0] : "";
  const bool everyKind = a.Has("--every-kind");
  if (everyKind && haveFile) return UsageError("host", "takes --every-kind or FILE, not both");
  double timeout = 0;
  if (a.HasValue("--timeout") && !ReadSeconds(a.values.at("--timeout"), timeout))
    return UsageError("host", "--timeout needs a number of seconds above 0");

  std::error_code ec;
  fs::path toolPath = fs::canonical(PathFromUtf8(tool), ec);  // the tool reads beside its real file
  if (ec || !fs::is_regular_file(toolPath)) {
    std::cerr << "exchange host: " << ShownBytes(tool) << ": no such tool\n";
    return 1;
  }
  // Nothing is overwritten for a tool that cannot be started.
  if (const std::string why = WhyNotStartable(PathToUtf8(toolPath)); !why.empty()) {
    std::cerr << "exchange host: " << ShownPath(toolPath) << ": " << why << "\n";
    return 1;
  }
  if (!haveTool && !DisplayAvailable()) {
    std::cerr << "exchange host: no display (DISPLAY is not set): the rectangle tool needs "
                 "one, e.g. under Xvfb\n";
    return 1;
  }
  if (!haveTool) {
    const auto copy = CopyDefaultTool(toolPath);
    if (!copy) return 1;
    toolPath = *copy;
  }

  // What the host hands over: FILE's bytes unchanged, or the sample drawing.
  std::string handed;
  if (haveFile) {
    if (!FileBytes(file, handed)) return 1;
  } else {
    handed = everyKind ? std::string(samples::kEveryKind) : SampleBytes();
  }
  const fs::path exchangeFile = toolPath.parent_path() / "JWC_TEMP.TXT";
  if (!WriteOrSay(exchangeFile, [&](TextSink& out) { out.Put(handed); })) return 1;
  const fs::path dir =
      a.HasValue("--previews") ? PathFromUtf8(a.values.at("--previews")) : toolPath.parent_path();
  const fs::path beforeSvg = dir / "before.svg", afterSvg = dir / "after.svg";
  {
    // The drawing as handed over, pictured before the tool runs and let go, so
    // that the host never holds two drawings at once.
    TJGdata before;
    before.OpenTempFile(PathText(exchangeFile));
    if (!WriteOrSay(beforeSvg, [&](TextSink& out) { WriteSvg(before, out); })) return 1;
  }
  std::cout << "exchange host: wrote " << ShownPath(exchangeFile) << " ("
            << (haveFile    ? ShownBytes(file)
                : everyKind ? std::string("sample drawing of every kind")
                            : std::string("sample drawing"))
            << "); starting "
            << ShownPath(toolPath) << "\n";
  std::cout.flush();

  const StrayFile stray = WatchStray(toolPath.parent_path());
  ProgramEnd end;
  if (!RunAndWait(PathToUtf8(toolPath), end, timeout)) {
    std::cerr << "exchange host: " << ShownPath(toolPath) << ": cannot be started\n";
    return 1;
  }
  int result = 0;
  if (end.timedOut) {
    std::cout << "exchange host: the tool was still running after " << a.values.at("--timeout")
              << " seconds: it was ended\n";
    result = 1;
  } else {
    result = end.signalled ? kSignalStatusBase + end.code : end.code;
    if (result != 0) std::cout << "exchange host: the tool " << DescribeToolEnd(end) << "\n";
  }

  // The host now reads the file back and carries out its lines on its drawing.
  const bool wroteBack = ReadBack(exchangeFile, handed, result);
  if (StrayWritten(stray))
    std::cout << "exchange host: the tool wrote " << ShownPath(stray.path)
              << " in the working directory, which the host never reads: a tool reads and "
                 "writes JWC_TEMP.TXT beside its own program (ProgramDir())\n";
  TJGdata after;
  detail::ProgramAccess::LoadTempBytes(after, std::move(handed));
  if (wroteBack) after.OpenTempFile(PathText(exchangeFile));
  if (!WriteOrSay(afterSvg, [&](TextSink& out) { WriteSvg(after, out); }))
    return result ? result : 1;
  std::cout << "exchange host: previews " << ShownPath(beforeSvg) << " and " << ShownPath(afterSvg)
            << "\n";
  return result;
}

}  // namespace cli

}  // namespace jww
