// The system's services as a tool sees them: those of unit MyFunc (files, the
// Escape key, the program's directory) and of ToolServices.h, the platform
// layer's under the names of the SDK. They live here, above the support
// routines, so that support/ needs nothing of the system.
#include "support/ToolServices.h"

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

}  // namespace jww
