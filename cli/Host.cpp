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
  const fs::path self = PathFromUtf8(OwnProgramFile());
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

// "exchange host: WHAT: WORDS" on standard error; false, for a step that fails.
bool Fail(const std::string& what, const std::string& words) {
  std::cerr << "exchange host: " << what << ": " << words << "\n";
  return false;
}

// A path for messages.
std::string ShownPath(const fs::path& p) { return ShownBytes(PathToUtf8(p)); }

// FILE's bytes (standard input's for "-") as the host hands them over; a message
// and false when there are none to be had.
bool FileBytes(const std::string& file, std::string& bytes) {
  if (IsStandardInput(file))
    return StandardInputBytes("host", bytes);
  string name;
  jww::FileFailure why;
  if (!PathToText(file, name)) return Fail(ShownBytes(file), "the file name is not UTF-8");
  return platform::ReadWholeFile(name, bytes, why) || Fail(ShownBytes(file), FailureWords(why));
}

// The path as the library's text, bytes that are no UTF-8 (a POSIX name) kept
// as the platform keeps them, so that the file the path names is the one opened.
string PathText(const fs::path& p) { return platform::Utf8DecodeEscaping(PathToUtf8(p)); }

// JWC_TEMP.TXT in the working directory, when that is not the tool's: a tool
// that opens the bare name reads and writes there, and the host never sees it.
// Told by its kind, size and time alone: the file is never opened, so no link
// is followed and no FIFO waited on.
struct StrayFile {
  fs::path path;  // empty when the working directory is the tool's
  LeftFile seen;
};

StrayFile WatchStray(const fs::path& toolDir) {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec || fs::equivalent(here, toolDir, ec)) return {};
  const fs::path stray = here / "JWC_TEMP.TXT";
  return {stray, LookAt(PathText(stray))};
}

// Says whether the tool wrote the stray file, or that it cannot be told.
void TellStray(const StrayFile& before) {
  if (before.path.empty()) return;
  const LeftFile now = LookAt(PathText(before.path));
  const LeftFile& unknown = before.seen.kind == LeftKind::Unreadable ? before.seen : now;
  if (unknown.kind == LeftKind::Unreadable) {
    std::cout << "exchange host: note: " << ShownPath(before.path) << " "
              << FailureWords(unknown.why) << ": whether the tool wrote it is not known\n";
  } else if (now.kind != LeftKind::Missing && !now.SameAs(before.seen)) {
    std::cout << "exchange host: the tool wrote " << ShownPath(before.path)
              << " in the working directory, which the host never reads: a tool reads and "
                 "writes JWC_TEMP.TXT beside its own program (ProgramDir())\n";
  }
}

// The exit status of a tool ended by signal N, as a shell gives it: 128 + N.
constexpr int kSignalStatusBase = 128;

// Where the default tool runs: a directory of this user's own, never the
// program's (the SDK's bin\ under Program Files, /usr/bin), which a user cannot
// or should not write. The tool's remembered sizes stay there between runs.
// Empty when the system names none.
fs::path DefaultToolDirectory() {
  const std::string state = UserStateDirectory();
  if (!state.empty()) return PathFromUtf8(state) / "exchange" / "host";
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  return ec || temp.empty() ? fs::path() : temp / "exchange-host";
}

// The default tool copied into its directory (the copy replaced, so that it is
// the program's own version); the copy's path, or a message and nothing.
std::optional<fs::path> CopyDefaultTool(const fs::path& tool) {
  const fs::path dir = DefaultToolDirectory();
  if (dir.empty()) {
    Fail("the rectangle tool",
         "no state directory of this user's and no temporary directory "
         "to run a copy in");
    return std::nullopt;
  }
  const fs::path copy = dir / tool.filename();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec) fs::copy_file(tool, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    Fail(ShownPath(copy), "the rectangle tool cannot be copied (" + ec.message() + ")");
    return std::nullopt;
  }
  std::cout << "exchange host: running a copy of the rectangle tool in " << ShownPath(dir)
            << ", a directory of its own\n";
  return copy;
}

// Writes the file whole as the library writes the exchange file (never one cut
// short), or says why it could not.
bool WriteOrSay(const fs::path& p, const std::function<void(TextSink&)>& write) {
  const string name = PathText(p);
  FileOutput file(name);
  write(file);
  return file.Commit() || Fail(ShownPath(p), FailureWords(file.Failure()));
}

// Whether the file holds exactly these bytes, read in parts; false, with the
// reason, when it cannot be read to its end (then nothing is known of it).
bool HoldsBytes(const string& name, std::string_view bytes, bool& same, jww::FileFailure& why) {
  std::size_t at = 0;
  same = true;
  if (!ReadFileParts(
          name,
          [&](std::string_view part) {
            same = same && bytes.substr(at, part.size()) == part;
            at += part.size();
          },
          why))
    return false;
  same = same && at == bytes.size();
  return true;
}

// Lists the lines the tool wrote back, each shown escaped; false, with the
// reason, when the file cannot be read or decoded. Two passes, so that the
// count comes first and no list of the lines is held.
bool ListLines(const string& name, jww::FileFailure& why) {
  std::size_t count = 0;
  platform::TextFileReader reader;
  std::u16string_view line;
  if (!reader.Open(name)) {
    why = reader.Failure();
    return false;
  }
  while (reader.NextLine(line)) ++count;
  platform::TextFileReader again;
  if (reader.ReadFailed() || !again.Open(name)) {
    why = reader.ReadFailed() ? reader.Failure() : again.Failure();
    return false;
  }
  std::cout << "exchange host: the tool wrote back " << count << " line" << (count == 1 ? "" : "s")
            << " (" << EncodingName(reader.Encoding()) << "):\n";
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
  if (again.ReadFailed()) {
    why = again.Failure();
    return false;
  }
  if (again.Encoding() == platform::TextEncoding::Ansi) badly.Tell();
  return true;
}

// What the host found under the exchange file's name after the run.
enum class Back {
  Nothing,   // nothing to carry out: untouched, removed, not a file, not decoded
  Lines,     // lines to carry out, listed
  NotKnown,  // the host could not read it: told on standard error
};

Back NotKnown(const fs::path& exchangeFile, const jww::FileFailure& why) {
  Fail(ShownPath(exchangeFile), FailureWords(why) + "; what the tool wrote back is not known");
  return Back::NotKnown;
}

// Looks at what the tool left under the exchange file's name, trusting none of
// it: only a regular file the host can open, never through a link, is read.
// Says what it found; the lines to carry out are listed here.
Back ReadBack(const fs::path& exchangeFile, const std::string& handed, int result) {
  const string name = PathText(exchangeFile);
  const LeftFile left = InspectLeft(name);
  const char* nothing = ": nothing to carry out\n";
  switch (left.kind) {
    case LeftKind::Missing:
      std::cout << "exchange host: the tool removed JWC_TEMP.TXT" << nothing;
      return Back::Nothing;
    case LeftKind::Link:
      std::cout << "exchange host: the tool left JWC_TEMP.TXT as a symbolic link"
                << (left.what.empty() ? "" : " to " + ShownBytes(left.what)) << ", not followed"
                << nothing;
      return Back::Nothing;
    case LeftKind::Other:
      std::cout << "exchange host: the tool left JWC_TEMP.TXT as " << left.what << nothing;
      return Back::Nothing;
    case LeftKind::Unreadable:
      return NotKnown(exchangeFile, left.why);
    case LeftKind::File:
      break;
  }
  jww::FileFailure why;
  bool same = false;
  if (!HoldsBytes(name, handed, same, why)) return NotKnown(exchangeFile, why);
  if (same) {
    // A tool that failed left the file alone, but nobody pressed Cancel; one
    // that ended well either was cancelled or never saved.
    std::cout << "exchange host: the tool left JWC_TEMP.TXT untouched"
              << (result == 0 ? " (Cancel, or a tool that never called SaveTempFile)" : "")
              << nothing;
    return Back::Nothing;
  }
  if (ListLines(name, why)) return Back::Lines;
  if (why.fault != jww::FileFault::CannotDecode) return NotKnown(exchangeFile, why);
  std::cout << "exchange host: the tool wrote a JWC_TEMP.TXT that cannot be decoded ("
            << TextToUtf8(why.message) << ")" << nothing;
  return Back::Nothing;
}

// The lines written back that no library command writes (a block insertion, a
// header line), by what they are. The host takes from a tool only what a
// command can write, so they are passed over, and after.svg leaves them out.
class PassedOver final : public linegrammar::LineObserver {
 public:
  bool Carries(const linegrammar::Row& row) override {
    return row.writer != linegrammar::Writer::HostOnly;
  }
  void Seen(const linegrammar::LineSeen& line) override {
    ++lineNo_;
    if (!line.row || Carries(*line.row)) return;
    ++count_;
    const auto kind = std::find_if(kinds_.begin(), kinds_.end(),
                                   [&](const Kind& k) { return k.what == line.row->what; });
    (kind != kinds_.end() ? *kind : kinds_.emplace_back(Kind{line.row->what, {}}))
        .lines.push_back(lineNo_);
  }
  void Tell() const {
    if (!count_) return;
    std::cout << "exchange host: the tool wrote " << count_ << " line" << (count_ == 1 ? "" : "s")
              << " that no library command writes, left out of after.svg: ";
    for (std::size_t k = 0; k < kinds_.size(); ++k)
      std::cout << (k ? ", " : "") << kinds_[k].what << " (" << LinesPhrase(kinds_[k].lines) << ")";
    std::cout << "\n";
  }

 private:
  struct Kind {
    std::string_view what;
    std::vector<Integer> lines;
  };
  Integer lineNo_ = 0, count_ = 0;
  std::vector<Kind> kinds_;  // in the order first seen
};

// A number of seconds above 0, as --timeout takes it, at most the longest time
// limit a run takes.
bool ReadSeconds(const std::string& text, double& seconds) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, seconds);
  return r.ec == std::errc() && r.ptr == end && seconds > 0 && seconds <= kLongestTimeoutSeconds;
}

// What the command line asks of a run.
struct Request {
  bool defaultTool = true;
  std::string tool;      // found as a command line finds it, or the default
  std::string file;      // FILE, "-", or empty for the sample drawing
  bool everyKind = false;  // the sample of every kind instead of the plain one
  std::string previews;  // empty: the tool's directory
  double timeout = 0;    // 0: no limit
  std::string timeoutText;
};

bool ReadRequest(const std::vector<std::string>& args, Request& r, int& status) {
  ParsedArgs a;
  if (!ParseArgs(
          "host", args,
          {{"--tool", "a path"},
           {"--previews", "a path"},
           {"--timeout", "a number of seconds"},
           {"--every-kind", ""}},
          1, HostHelp, a, status))
    return false;
  r.defaultTool = !a.HasValue("--tool");
  r.tool = r.defaultTool ? DefaultTool() : FindTool(a.values.at("--tool"));
  if (!a.files.empty()) r.file = a.files[0];
  r.everyKind = a.Has("--every-kind");
  if (r.everyKind && !r.file.empty()) {
    status = UsageError("host", "takes --every-kind or FILE, not both");
    return false;
  }
  if (a.HasValue("--previews")) r.previews = a.values.at("--previews");
  if (a.HasValue("--timeout")) {
    r.timeoutText = a.values.at("--timeout");
    if (!ReadSeconds(r.timeoutText, r.timeout)) {
      status =
          UsageError("host", "--timeout needs a number of seconds above 0, at most " +
                                 std::to_string(static_cast<long long>(kLongestTimeoutSeconds)));
      return false;
    }
  }
  return true;
}

// The tool to run: its real file (it reads beside that), checked to be one that
// can be started before anything is written for it; the default tool as a copy
// in a directory of its own. A message and nothing when there is none.
std::optional<fs::path> ToolToRun(const Request& r) {
  const std::string shown = ShownBytes(r.tool);
  std::error_code ec;
  const fs::path real = fs::canonical(PathFromUtf8(r.tool), ec);
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
    Fail(shown, "no such tool");
    return std::nullopt;
  }
  if (ec) {
    Fail(shown, "cannot be looked at: " + ec.message());
    return std::nullopt;
  }
  // The real file, which is no link: looked at as it is.
  const LeftFile file = LookAt(PathText(real));
  if (file.kind != LeftKind::File) {
    Fail(shown, file.kind == LeftKind::Unreadable ? FailureWords(file.why)
                : file.kind == LeftKind::Other    ? "is " + file.what + ", not a tool"
                                                  : "no such tool");
    return std::nullopt;
  }
  if (const std::string why = WhyNotStartable(PathToUtf8(real)); !why.empty()) {
    Fail(ShownPath(real), why);
    return std::nullopt;
  }
  if (!r.defaultTool) return real;
  if (!DisplayAvailable()) {
    Fail("no display (DISPLAY is not set)", "the rectangle tool needs one, e.g. under Xvfb");
    return std::nullopt;
  }
  return CopyDefaultTool(real);
}

// A run as it goes: the tool in its directory, the bytes handed over and where
// the pictures go.
struct Handing {
  fs::path tool, exchangeFile, beforeSvg, afterSvg;
  std::string handed;  // FILE's bytes unchanged, or the sample drawing's
  std::string source;  // what they are, for the messages
};

std::optional<Handing> Prepare(const Request& r) {
  const std::optional<fs::path> tool = ToolToRun(r);
  if (!tool) return std::nullopt;
  Handing h;
  h.tool = *tool;
  h.exchangeFile = tool->parent_path() / "JWC_TEMP.TXT";
  const fs::path dir = r.previews.empty() ? tool->parent_path() : PathFromUtf8(r.previews);
  // A previews folder that is not there yet is made, before anything is written,
  // so that a run never stops half-way with the exchange file handed over.
  std::error_code ec;
  if (!r.previews.empty() && !fs::is_directory(dir, ec) && !fs::create_directories(dir, ec)) {
    Fail(ShownPath(dir), "cannot be made a folder for the previews" +
                             (ec ? ": " + ec.message() : std::string()));
    return std::nullopt;
  }
  h.beforeSvg = dir / "before.svg";
  h.afterSvg = dir / "after.svg";
  if (r.everyKind) {
    h.handed = samples::kEveryKind;
    h.source = "sample drawing of every kind";
  } else if (r.file.empty()) {
    h.handed = SampleBytes();
    h.source = "sample drawing";
  } else {
    if (!FileBytes(r.file, h.handed)) return std::nullopt;
    h.source = ShownBytes(r.file);
  }
  return h;
}

// A drawing the host cannot read: false, with the library's reason.
bool Unread(const fs::path& p, const TJGdata& g) {
  return Fail(ShownPath(p), FailureWords(g.LastFileFailure()));
}

// The blocks of the selection, which no command writes: a tool that replaces
// what it was handed cannot give them back.
void TellBlocks(const TJGdata& handed) {
  const std::size_t n = handed.Blocks().size();
  if (n)
    std::cout << "exchange host: the selection holds " << n << " block insertion"
              << (n == 1 ? "" : "s")
              << ", which no tool can write back (no library command writes one): a host that "
                 "replaces the selection loses "
              << (n == 1 ? "it" : "them") << "\n";
}

// Writes the exchange file beside the tool and pictures the drawing handed over
// (before.svg), read back from the file as the tool will read it and let go
// before the tool runs, so that the host never holds two drawings at once.
bool HandOver(const Handing& h) {
  if (!WriteOrSay(h.exchangeFile, [&](TextSink& out) { out.Put(h.handed); })) return false;
  {
    TJGdata before;
    if (!before.OpenTempFile(PathText(h.exchangeFile))) return Unread(h.exchangeFile, before);
    if (!WriteOrSay(h.beforeSvg, [&](TextSink& out) { WriteSvg(before, out); })) return false;
    std::cout << "exchange host: wrote " << ShownPath(h.exchangeFile) << " (" << h.source
              << "); starting " << ShownPath(h.tool) << "\n";
    TellBlocks(before);
  }
  std::cout.flush();
  return true;
}

// How the tool's run went: its exit status as this program gives it on, and
// the stray file watched meanwhile.
struct Ran {
  int result = 0;
  StrayFile stray;
};

// Runs the tool and says how it ended; false, with a message, when it could
// not be started.
bool Run(const Handing& h, const Request& r, Ran& ran) {
  ran.stray = WatchStray(h.tool.parent_path());
  ProgramEnd end;
  if (!RunAndWait(PathToUtf8(h.tool), end, r.timeout))
    return Fail(ShownPath(h.tool), "cannot be started");
  if (end.timedOut) {
    std::cout << "exchange host: the tool was still running after " << r.timeoutText
              << " seconds: it was ended\n";
    ran.result = 1;
  } else {
    ran.result = end.signalled ? kSignalStatusBase + end.code : end.code;
    if (ran.result != 0) std::cout << "exchange host: the tool " << DescribeToolEnd(end) << "\n";
  }
  return true;
}

// after.svg: the drawing handed over, and over it what the host carries out of
// the lines written back, read into an object of its own that starts from the
// host's current attributes, as the host carries them out.
bool PictureAfter(Handing& h, bool wroteBack) {
  TJGdata handed;
  if (!detail::ProgramAccess::LoadTempBytes(handed, std::move(h.handed)))
    return Unread(h.exchangeFile, handed);
  TJGdata back;
  detail::ProgramAccess::PrimeAsHost(back, handed);
  if (wroteBack) {
    PassedOver passed;
    if (!detail::ProgramAccess::OpenTempFileSeen(back, PathText(h.exchangeFile), passed))
      return Unread(h.exchangeFile, back);
    passed.Tell();
  }
  TJGdata* const both[] = {&handed, &back};
  return WriteOrSay(h.afterSvg, [&](TextSink& out) { WriteSvg(both, out); });
}

// The host reads the file back and carries out its lines on its drawing.
int TakeBack(Handing& h, const Ran& ran) {
  const int failed = ran.result ? ran.result : 1;
  const Back back = ReadBack(h.exchangeFile, h.handed, ran.result);
  TellStray(ran.stray);
  if (back == Back::NotKnown || !PictureAfter(h, back == Back::Lines)) return failed;
  std::cout << "exchange host: previews " << ShownPath(h.beforeSvg) << " and "
            << ShownPath(h.afterSvg) << "\n";
  return ran.result;
}

}  // namespace

std::string HostHelp() {
  return "Usage: exchange host [--tool PATH] [--previews DIR] [--timeout SECONDS] [--every-kind | "
         "FILE]\n"
         "Plays the host's part of a tool run: writes FILE (- for standard input; else\n"
         "a sample drawing built in, in the ANSI code page, " +
         platform::AnsiCodePageName() +
         ") as JWC_TEMP.TXT\n"
         "into the tool's directory, starts the tool without arguments, waits for it,\n"
         "then prints the lines the tool wrote back, or says that it left the file\n"
         "untouched (Cancel, or a tool that never saved, when it ended with status 0),\n"
         "removed it, or left something that is not read back (a symbolic link, a\n"
         "directory, a FIFO, a file that cannot be decoded), and whether it wrote a\n"
         "JWC_TEMP.TXT into the working directory instead.\n"
         "  --tool PATH        the tool to run (on Windows PATH.exe too); default: a copy\n"
         "                     of the rectangle tool beside this program, run in a\n" +
         std::string(kHostHelpLines.copyPlace) +
         "  --previews DIR     where before.svg (the drawing handed over) and after.svg\n"
         "                     (the drawing once the host has carried out the lines\n"
         "                     written back, from its current attributes) go; default:\n"
         "                     the tool's directory\n" +
         std::string(kHostHelpLines.timeout) +
         "  --every-kind       hands over a sample drawing of every entity kind (each of\n"
         "                     the 15, a dimension, a block insertion, solids) and two\n"
         "                     indicated points, in CP932: the SDK's examples/every_kind.txt\n"
         "A tool that cannot be started is found out before JWC_TEMP.TXT is written.\n" +
         std::string(kHostHelpLines.signals) +
         "Block insertions: no library command writes one, so the host says how many\n"
         "the selection holds; lines written back that no library command writes\n"
         "(BL, header lines) are named and left out of after.svg.\n"
         "What it tells of the text: the characters of the sample drawing the code page\n"
         "cannot hold; in a file written back in the code page, characters that do not\n"
         "decode and bytes that look like UTF-8 without a mark. A character the tool\n"
         "could not write is a \"?\" by then: only the tool's own library knows it\n"
         "(SaveLostChars), and tells it on standard error through Run, RunTool or\n"
         "run_tool; the tool's standard error is this program's.\n" +
         std::string(kHostHelpLines.display) +
         "Exit status: the tool's own when it is not 0 (128 + N when signal N ended\n"
         "it; on Windows an exception's code, named in the report); else 0 when the\n"
         "tool ran, 1 when it could not be run, ran past its time, or the files could\n"
         "not be written or read, 2 for bad usage.\n";
}

int HostMain(const std::vector<std::string>& args) {
  Request r;
  int status = 0;
  if (!ReadRequest(args, r, status)) return status;
  std::optional<Handing> h = Prepare(r);
  if (!h || !HandOver(*h)) return 1;
  Ran ran;
  if (!Run(*h, r, ran)) return 1;
  return TakeBack(*h, ran);
}

}  // namespace cli

}  // namespace jww
