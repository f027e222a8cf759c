// The test override of the program's path. Kept apart from the system-specific
// ProgramFilePath() so that both the POSIX and the Win32 layers share it.
#include <utility>

#include "platform/Platform.h"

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

}  // namespace platform
