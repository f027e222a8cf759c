// Checks of the Win32 platform layer, run under Wine in a Japanese locale (ANSI
// code page 932) and in Wine's C locale (code page 1252). The expected bytes
// are those of each code page itself; the rules for damaged and unmappable text
// are those the Linux layer follows, so that in code page 932 both builds read
// and write the same bytes.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "src/platform/Platform.h"
#include "tests/FaultInjector.h"

namespace jww {

namespace {

int failures = 0;


std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

std::string Hex(const std::u16string& text) {
  std::string out;
  char buf[8];
  for (char16_t c : text) {
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

template <class T>
void Expect(const char* what, const T& got, const T& want) {
  if (got == want) return;
  ++failures;
  std::printf("FAIL %s: got %s, want %s\n", what, Hex(got).c_str(), Hex(want).c_str());
}

void Expect(const char* what, bool ok) {
  if (ok) return;
  ++failures;
  std::printf("FAIL %s\n", what);
}

// An encoding and the characters it lost, as one value to compare.
std::string EncodedWithLoss(std::u16string_view text) {
  std::size_t lost = 0;
  std::string bytes = platform::AnsiEncode(text, lost);
  return bytes + " lost " + std::to_string(lost);
}

void CodePage932() {
  Expect("the ANSI code page is 932", platform::AnsiCodePage() == 932);
  Expect("named", platform::AnsiCodePageName(), std::string("CP932"));

  // Text of a drawing's path and layer names, and the single bytes the host's
  // files can hold beyond JIS: all come back to the same bytes.
  const std::string sjis = "\x90\x7D\x96\xCA \x83\x5C\x83\x74\x83\x67 \xB1\xB2";
  const std::u16string text = u"図面 ソフト ｱｲ";
  Expect("CP932 decodes", platform::AnsiDecode(sjis), text);
  Expect("CP932 encodes", platform::AnsiEncode(text), sjis);
  const std::string singles = "\x80\xA0\xFD\xFE\xFF";
  const std::u16string privateUse = {0x0080, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3};
  Expect("single bytes decode", platform::AnsiDecode(singles), privateUse);
  Expect("single bytes encode", platform::AnsiEncode(privateUse), singles);

  // Damaged pairs become U+FFFD; a byte that cannot trail is read again.
  struct Damaged {
    const char* what;
    std::string bytes;
    std::u16string text;
  };
  const Damaged damaged[] = {
      {"lead byte at the end", "a\x81", u"a\uFFFD"},
      {"lead byte before a blank", "\x81 b", u"\uFFFD b"},
      {"unassigned pair", "a\x85\x40z", u"a\uFFFD@z"},
      {"lead byte before a line's text", "\x81\x0D", u"\uFFFD\r"},
  };
  for (const Damaged& d : damaged) Expect(d.what, platform::AnsiDecode(d.bytes), d.text);

  // No look-alike replacements: the yen sign must not turn into a backslash, an
  // accented letter not into a plain one.
  Expect("yen sign", platform::AnsiEncode(u"\u00A5"), std::string("?"));
  Expect("accented letter", platform::AnsiEncode(u"\u00E9"), std::string("?"));
  Expect("surrogate pair is one character", platform::AnsiEncode(u"a\U0001F600b"),
         std::string("a?b"));
  Expect("lone surrogate", platform::AnsiEncode(std::u16string(1, char16_t(0xD800))),
         std::string("?"));

  // Six JIS forms take the code of the character CP932 holds; reading gives the
  // code page's character. The same bytes as the other systems' table.
  struct LookAlike {
    const char* what;
    char16_t jis, own;
    std::string bytes;
  };
  const LookAlike lookAlikes[] = {
      {"wave dash", 0x301C, 0xFF5E, "\x81\x60"},
      {"double vertical line", 0x2016, 0x2225, "\x81\x61"},
      {"minus sign", 0x2212, 0xFF0D, "\x81\x7C"},
      {"cent sign", 0x00A2, 0xFFE0, "\x81\x91"},
      {"pound sign", 0x00A3, 0xFFE1, "\x81\x92"},
      {"not sign", 0x00AC, 0xFFE2, "\x81\xCA"},
  };
  for (const LookAlike& l : lookAlikes) {
    Expect(l.what, platform::AnsiEncode(std::u16string(1, l.jis)), l.bytes);
    Expect(l.what, platform::AnsiEncode(std::u16string(1, l.own)), l.bytes);
    Expect(l.what, platform::AnsiDecode(l.bytes), std::u16string(1, l.own));
  }
  Expect("no other look-alike", platform::AnsiEncode(u"\u223C\u2013\u2551\u00A6"),
         std::string("????"));

  // The characters lost are counted; a "?" of the text's own is none of them.
  Expect("losses counted", EncodedWithLoss(u"\u00E9?\U0001F600 \u3042"),
         std::string("??? \x82\xA0 lost 2"));
}

// Another system's code page: its own bytes in and out, Japanese text lost
// and counted, and the name that messages give it.
void CodePage1252() {
  Expect("named", platform::AnsiCodePageName(), std::string("code page 1252"));
  Expect("decodes", platform::AnsiDecode("\xE9t\xE9 \x80"),
         std::u16string(u"\u00E9t\u00E9 \u20AC"));
  Expect("encodes, losses counted", EncodedWithLoss(u"caf\u00E9 \u20AC \u56F3\u9762 ?"),
         std::string("caf\xE9 \x80 ?? ? lost 2"));
  Expect("a surrogate pair is one loss", EncodedWithLoss(u"a\U0001F600b"),
         std::string("a?b lost 1"));
}

// The number of calls `run` makes, and `run` again with each of them failed
// in turn by each error (and cut short).
template <class Run, class Check>
void EachCallFailed(const char* what, Run run, Check check) {
  std::size_t calls = 0;
  {
    faultsweep::Injector counting(0, 0);
    run();
    calls = counting.calls().size();
  }
  Expect(what, calls >= 4);
  for (std::size_t at = 1; at <= calls; ++at) {
    for (const int error : {int(ERROR_ACCESS_DENIED), int(ERROR_DISK_FULL), faultsweep::kShort}) {
      bool done = false;
      {
        faultsweep::Injector faulty(at, error);
        done = run();
      }
      check(done);
    }
  }
}

// A file written over an old one, and read, with each of its calls failed in
// turn (and each read or write cut short): a write leaves the old file or the
// new one, whole, as it said, and no temp file beside it; a read gives every
// line or none.
void FailedInTurn(const std::u16string& dir) {
  const std::u16string file = dir + u"\\faults.txt";
  const std::vector<std::u16string> old = {u"lg1", u"0 0 10 10"}, lines = {u"hq"};
  platform::TextEncoding encoding;
  EachCallFailed(
      "a write's calls counted",
      [&] {
        platform::WriteTextLines(file, old, false);
        return platform::WriteTextLines(file, lines, false);
      },
      [&](bool written) {
        std::vector<std::u16string> back;
        Expect("a write leaves a whole file, as it said",
               platform::ReadTextLines(file, back, encoding) && back == (written ? lines : old));
        WIN32_FIND_DATAW found{};
        const std::u16string temps = file + u".~*";
        const HANDLE find = FindFirstFileW(reinterpret_cast<const wchar_t*>(temps.c_str()), &found);
        Expect("no temp file left", find == INVALID_HANDLE_VALUE);
        if (find != INVALID_HANDLE_VALUE) FindClose(find);
      });
  platform::WriteTextLines(file, old, false);
  std::vector<std::u16string> back;
  EachCallFailed(
      "a read's calls counted", [&] { return platform::ReadTextLines(file, back, encoding); },
      [&](bool read) { Expect("a read gives every line or none", read ? back == old : back.empty()); });
  platform::FileDelete(file);
}

// Files beside a Japanese path, holding a text the code page can hold.
void Files(const std::u16string& text) {
  const std::u16string program = platform::ProgramFilePath();
  const std::u16string suffix = u"\\platform_win_test.exe";
  Expect("program path",
         program.size() > suffix.size() && program[1] == u':' &&
             program.compare(program.size() - suffix.size(), suffix.size(), suffix) == 0);

  const std::u16string dir = program.substr(0, program.size() - suffix.size()) + u"\\図面 ツール";
  CreateDirectoryW(reinterpret_cast<const wchar_t*>(dir.c_str()), nullptr);
  const std::u16string file = dir + u"\\JWC_TEMP.TXT";
  const std::vector<std::u16string> lines = {u"lg0", u"ch 0 0 1 0 \"" + text};
  Expect("write beside a Japanese path", platform::WriteTextLines(file, lines, false));
  Expect("written file exists", platform::FileExists(file));
  std::vector<std::u16string> back;
  platform::TextEncoding encoding = platform::TextEncoding::Utf8;
  Expect("read back", platform::ReadTextLines(file, back, encoding) && back == lines &&
                          encoding == platform::TextEncoding::Ansi);

  // A shorter second write truncates.
  Expect("rewrite", platform::WriteTextLines(file, {u"hq"}, true));
  Expect("rewritten", platform::ReadTextLines(file, back, encoding) &&
                          back == std::vector<std::u16string>{u"hq"} &&
                          encoding == platform::TextEncoding::Utf8);

  // What a name holds, and whether two names are one file (the program itself).
  std::uint64_t size = 0;
  Expect("a file and its size",
         platform::WhatIsAt(file, size) == platform::NameHolds::RegularFile &&
             size == 3 + 2 + 2);  // the mark, "hq", CR LF
  Expect("a directory is something else",
         platform::WhatIsAt(dir, size) == platform::NameHolds::SomethingElse);
  Expect("nothing", platform::WhatIsAt(dir + u"\\none.dat", size) == platform::NameHolds::Nothing);
  Expect("the program is itself",
         platform::SameFile(program, program) &&
             platform::SameFile(program, dir + u"\\..\\platform_win_test.exe"));
  Expect("the program is no other file",
         !platform::SameFile(program, file) && !platform::SameFile(file, dir + u"\\none.dat"));

  Expect("a directory is no file", !platform::FileExists(dir));
  Expect("a directory is not deleted", !platform::FileDelete(dir));
  Expect("no writing onto a directory", !platform::WriteTextLines(dir, lines, false));
  Expect("delete", platform::FileDelete(file) && !platform::FileExists(file));
  Expect("a missing file is not read", !platform::ReadTextLines(file, back, encoding));
  Expect("a missing file is not deleted", !platform::FileDelete(file));
  Expect("an empty name", !platform::FileExists(u"") && !platform::FileDelete(u""));

  // Why: the fault, the system's code and its words.
  const auto told = [](const jww::FileFailure& f, jww::FileFault fault, DWORD code) {
    return f.fault == fault && f.code == static_cast<int>(code) && !f.message.empty();
  };
  platform::TextFileReader reader;
  Expect("a missing file: not found",
         !reader.Open(file) && told(reader.Failure(), FileFault::NotFound, ERROR_FILE_NOT_FOUND));
  Expect("a missing folder: not found",
         !reader.Open(dir + u"\\none\\x.txt") &&
             told(reader.Failure(), FileFault::NotFound, ERROR_PATH_NOT_FOUND));
  Expect("a directory read: a directory",
         !reader.Open(dir) && told(reader.Failure(), FileFault::IsDirectory, ERROR_DIRECTORY));
  platform::TextFileWriter onto(dir, false);
  Expect("a directory written: a directory",
         !onto.Commit() && told(onto.Failure(), FileFault::IsDirectory, ERROR_DIRECTORY));
  platform::TextFileWriter into(dir + u"\\none\\x.txt", false);
  Expect("into a missing folder: cannot be written",
         !into.Commit() && told(into.Failure(), FileFault::CannotWrite, ERROR_PATH_NOT_FOUND));
  FailedInTurn(dir);
  RemoveDirectoryW(reinterpret_cast<const wchar_t*>(dir.c_str()));
}

}  // namespace

}  // namespace jww

int main() {
  using namespace jww;
  if (GetACP() == 1252) {
    CodePage1252();
    Files(u"\u00E9t\u00E9");
  } else {
    CodePage932();
    Files(u"寸法");
  }
  std::printf(failures ? "%d check(s) failed\n" : "all checks passed\n", failures);
  return failures ? 1 : 0;
}
