// What every system's ANSI code page shares: its name in messages and the
// encoding of a whole text, on top of each system's AppendAnsi.
#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace platform {

std::string AnsiCodePageName() {
  const unsigned page = AnsiCodePage();
  return page == 932 ? "CP932" : "code page " + std::to_string(page);
}

std::string AnsiEncode(std::u16string_view text, std::size_t& lost) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  lost = internal::AppendAnsi(bytes, text);
  return bytes;
}

std::string AnsiEncode(std::u16string_view text) {
  std::size_t lost = 0;
  return AnsiEncode(text, lost);
}

}  // namespace platform

}  // namespace jww
