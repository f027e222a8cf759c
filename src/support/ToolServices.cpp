// The tool's services: the platform layer's, under the names a tool sees.
#include "support/ToolServices.h"

#include "src/platform/Platform.h"

namespace jww {

string ProgramFile() { return platform::EffectiveProgramFilePath(); }

std::size_t FileNameStart(std::u16string_view path) { return platform::FileNameStart(path); }

Boolean ReadTextFile(const string& path, std::vector<string>& lines) {
  platform::TextEncoding encoding;
  return platform::ReadTextLines(path, lines, encoding);
}

Boolean WriteTextFile(const string& path, const std::vector<string>& lines, Boolean utf8WithMark) {
  return platform::WriteTextLines(path, lines, utf8WithMark);
}

void MessageBeep() { platform::MessageBeep(); }

}  // namespace jww
