// The Escape key as the library polls it: the live key, or a script that a
// test put in its place.
#include <utility>

#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace platform {
namespace {
std::function<bool()>& Source() {
  static std::function<bool()> source;
  return source;
}
}  // namespace

bool EscapeKeyDown() {
  const auto& source = Source();
  if (source) return source();
  // Asking the desktop for the live key is a round trip to its server (tens of
  // microseconds), and a long run that polls the key may ask many times a
  // millisecond. No one presses and releases a key within a few milliseconds,
  // so an answer that young is given again instead of asking anew.
  static internal::RecentAnswer recent(std::chrono::milliseconds(4));
  return recent.Get(internal::RecentAnswer::Clock::now(), internal::LiveEscapeKeyDown);
}

void SetEscapeKeySource(std::function<bool()> source) { Source() = std::move(source); }

}  // namespace platform

}  // namespace jww
