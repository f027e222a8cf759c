// The system's services as a tool sees them: those of unit MyFunc (files, the
// Escape key, the program's directory) and of ToolServices.h, the platform
// layer's under the names of the SDK, with the memory file's rules, which every
// dialog tool shares. They live here, above the support routines, so that
// support/ needs nothing of the system.
#include "support/ToolServices.h"

#include <cstdint>
#include <new>

#include "src/platform/Platform.h"
#include "support/MyFunc.h"

namespace jww {

Boolean FileThere(const string& name) { return !name.empty() && platform::FileExists(name); }

Boolean FileErase(const string& name) { return !name.empty() && platform::FileDelete(name); }

Boolean EscapeDown() { return platform::EscapeKeyDown(); }

string ProgramDir() {
  const string program = platform::EffectiveProgramFilePath();
  return program.substr(0, platform::FileNameStart(program));
}

string ProgramFile() { return platform::EffectiveProgramFilePath(); }

std::size_t FileNameStart(std::u16string_view path) { return platform::FileNameStart(path); }

Boolean ReadTextFile(const string& path, std::vector<string>& lines) {
  platform::TextEncoding encoding;
  return platform::ReadTextLines(path, lines, encoding);
}

Boolean WriteTextFile(const string& path, const std::vector<string>& lines, Boolean utf8WithMark) {
  return platform::WriteTextLines(path, lines, utf8WithMark);
}

string CharactersNotHeld(std::u16string_view text, Boolean utf8) {
  string missing;
  for (std::size_t i = 0; i < text.size();) {
    const bool pair =
        i + 1 < text.size() && SurrogateKind(text[i]) == 1 && SurrogateKind(text[i + 1]) == 2;
    const std::u16string_view c = text.substr(i, pair ? 2 : 1);
    i += c.size();
    std::size_t lost = 0;
    if (utf8) {
      lost = c.size() == 1 && SurrogateKind(c[0]) != 0;
    } else {
      platform::AnsiEncode(c, lost);
    }
    if (lost && missing.find(c) == string::npos) missing += c;
  }
  return missing;
}

void MessageBeep() { platform::MessageBeep(); }

// ---- The memory file

namespace {

// The bytes the lines take in a memory file: the mark, then each line and CR LF.
std::size_t MemoryFileBytes(const std::vector<string>& lines) {
  std::size_t bytes = 3;
  for (const string& line : lines) bytes += platform::Utf8Encode(line).size() + 2;
  return bytes;
}

// Whether what the memory file's name holds may be replaced: nothing (not
// even a link that names nothing), or the tool's own memory file, which a link
// may name.
bool MayReplace(const string& path, MemoryFileTest isOwn) {
  std::uint64_t size = 0;
  switch (platform::WhatIsAt(path, size)) {
    case platform::NameHolds::Nothing:
      return true;
    case platform::NameHolds::SomethingElse:
      return false;
    case platform::NameHolds::RegularFile:
      break;
  }
  if (size > kMemoryFileMostBytes || platform::SameFile(path, ProgramFile())) return false;
  std::string bytes;
  FileFailure why;
  return isOwn && platform::ReadWholeFile(path, bytes, why) && isOwn(bytes);
}

}  // namespace

string MemoryFileFor(const string& programFile) {
  if (programFile.empty()) return string();
  const std::size_t dot = programFile.rfind(u'.');
  const bool extension = dot != string::npos && dot >= FileNameStart(programFile);
  return programFile.substr(0, extension ? dot : programFile.size()) + u".dat";
}

Boolean ReadMemoryFile(const string& path, std::vector<string>& lines) {
  lines.clear();
  std::uint64_t size = 0;
  if (platform::WhatIsAt(path, size) != platform::NameHolds::RegularFile ||
      size > kMemoryFileMostBytes)
    return false;
  // The file may have grown since it was measured: memory running out for it
  // is no memory file, not a failure of the tool.
  try {
    return ReadTextFile(path, lines);
  } catch (const std::bad_alloc&) {
    lines.clear();
    return false;
  }
}

Boolean WriteMemoryFile(const string& path, const std::vector<string>& lines,
                        MemoryFileTest isOwn) {
  return MemoryFileBytes(lines) <= kMemoryFileMostBytes && MayReplace(path, isOwn) &&
         platform::WriteTextLines(path, lines, true);
}

}  // namespace jww
