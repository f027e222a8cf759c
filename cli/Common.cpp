/*
 * Shared helpers that report errors on standard error and load a drawing from a file or from
 * standard input. LoadDrawing picks the source by path, and failures on either route are printed
 * here, so a caller has only to return its exit status.
 */
#include "cli/Common.h"

#include <iostream>

#include "cli/Json.h"
#include "src/exchange/JwwProgramAccess.h"
#include "src/platform/Platform.h"

namespace jww {

namespace cli {

// Returns the exit status for bad usage, so a caller can print and leave in one statement.
int UsageError(const std::string& sub, const std::string& message) {
  std::cerr << "exchange " << sub << ": " << message << "\n"
            << "Try 'exchange " << sub << " --help'.\n";
  return 2;
}

bool PathToText(const std::string& path, string& text) { return platform::Utf8Decode(path, text); }

bool IsStandardInput(const std::string& path) { return path == "-"; }

std::string FailureWords(const jww::FileFailure& f) {
  std::string words = jww::FileFaultWords(f.fault);
  // "no such file" and "is a directory" say it all; otherwise the system's
  // words say what kept the file from being read or written.
  const bool plain = f.fault == jww::FileFault::NotFound || f.fault == jww::FileFault::IsDirectory;
  if (!plain && !f.message.empty()) words += ": " + TextToUtf8(f.message);
  return words;
}

namespace {

// A path of "-" is shown as "standard input", which is why StandardInputBytes passes it.
void Complain(const std::string& sub, const std::string& path, const std::string& what) {
  std::cerr << "exchange " << sub << ": "
            << (IsStandardInput(path) ? "standard input" : ShownBytes(path)) << ": " << what
            << "\n";
}

// The file's name as the library's text.
bool ReadableName(const std::string& path, const std::string& sub, string& name) {
  if (PathToText(path, name)) return true;
  Complain(sub, path, "the file name is not UTF-8");
  return false;
}

}  // namespace

bool StandardInputBytes(const std::string& sub, std::string& bytes) {
  // The parts are appended as they arrive, so old content would end up in front of them.
  bytes.clear();
  jww::FileFailure why;
  // Memory run out in keeping the parts is no read failure: Main tells it.
  if (platform::ReadStandardInput([&bytes](std::string_view part) { bytes += part; }, why))
    return true;
  // Parts read before the failure are dropped, so a caller is never left with half an input.
  bytes.clear();
  Complain(sub, "-", FailureWords(why));
  return false;
}

// Returns false with the message already printed; seen may be null when no observer is wanted.
bool LoadDrawing(TJGdata& g, const std::string& path, const std::string& sub,
                 linegrammar::LineObserver* seen) {
  bool read = false;
  if (IsStandardInput(path)) {
    std::string bytes;
    // The failure has been told already; going on to the check at the end would print a second
    // message, from a g that was never asked to load.
    if (!StandardInputBytes(sub, bytes)) return false;
    read = detail::ProgramAccess::LoadTempBytes(g, std::move(bytes), seen);
  } else {
    string name;
    if (!ReadableName(path, sub, name)) return false;
    // OpenTempFileSeen takes a reference, so a null seen must go to the plain OpenTempFile.
    read = seen ? detail::ProgramAccess::OpenTempFileSeen(g, name, *seen) : g.OpenTempFile(name);
  }
  if (!read) Complain(sub, path, FailureWords(g.LastFileFailure()));
  return read;
}

std::string EncodingName(platform::TextEncoding e) {
  switch (e) {
    case platform::TextEncoding::Ansi:
      return platform::AnsiCodePageName();
    case platform::TextEncoding::Utf8:
      return "UTF-8 with mark";
    case platform::TextEncoding::Utf16LE:
      return "UTF-16 LE with mark";
    case platform::TextEncoding::Utf16BE:
      return "UTF-16 BE with mark";
  }
  // Reached only by a value outside the enumerators above, since the switch has no default.
  return "?";
}

std::string LooksLikeUtf8Note() {
  return "reads as " + platform::AnsiCodePageName() +
         "; it looks like UTF-8 without a byte-order mark";
}

std::string TextToUtf8(const string& s) { return platform::Utf8Encode(s); }

}  // namespace cli

}  // namespace jww
