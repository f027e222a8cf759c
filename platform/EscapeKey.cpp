// The Escape key as the library polls it: the live key, or a script that a
// test put in its place.
#include <utility>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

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
  return internal::LiveEscapeKeyDown();
}

void SetEscapeKeySource(std::function<bool()> source) { Source() = std::move(source); }

}  // namespace platform
