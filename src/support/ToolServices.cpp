// The tool's services: the platform layer's, under the names a tool sees.
#include "support/ToolServices.h"

#include "src/platform/Platform.h"

namespace jww {

// Forwards to the platform layer; only the search for characters an encoding cannot hold works by
// itself, walking the text with a surrogate pair taken as one character.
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
    const bool pair = i + 1 < text.size() && SurrogateKind(text[i]) == 1 &&
                      SurrogateKind(text[i + 1]) == 2;
    const std::u16string_view c = text.substr(i, pair ? 2 : 1);
    i += c.size();
    std::size_t lost = 0;
    if (utf8) {
      // UTF-8 holds every code point, so only a lone surrogate is lost; a pair has size 2 here.
      lost = c.size() == 1 && SurrogateKind(c[0]) != 0;
    } else {
      platform::AnsiEncode(c, lost);
    }
    // A repeated character is listed once, where it first occurs.
    if (lost && missing.find(c) == string::npos) missing += c;
  }
  return missing;
}

void MessageBeep() { platform::MessageBeep(); }

}  // namespace jww
