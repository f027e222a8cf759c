// The test override of the program's path, and where a path's file name
// begins. Kept apart from the system-specific ProgramFilePath() so that both
// the POSIX and the Win32 layers share them.
#include <utility>

#include "src/platform/Platform.h"

namespace jww {

namespace platform {
namespace {
std::u16string& Override() {
  static std::u16string path;
  return path;
}
}  // namespace

void SetProgramFilePathForTesting(std::u16string path) { Override() = std::move(path); }

std::u16string EffectiveProgramFilePath() {
  const std::u16string& path = Override();
  return path.empty() ? ProgramFilePath() : path;
}

namespace {
bool IsPathSeparator(char16_t c) {
#ifdef _WIN32
  return c == u'\\' || c == u'/' || c == u':';
#else
  return c == u'/';
#endif
}
}  // namespace

std::size_t FileNameStart(std::u16string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i;
  }
  return 0;
}

}  // namespace platform

}  // namespace jww
