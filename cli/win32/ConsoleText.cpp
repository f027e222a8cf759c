#include "cli/win32/ConsoleText.h"

#include "src/platform/Platform.h"

namespace jww {

namespace cli {
namespace {

// The length a UTF-8 sequence announces by its first byte; 1 for a byte that
// cannot begin one (it is then shown as U+FFFD on its own).
std::size_t AnnouncedLength(unsigned char b) {
  if (b >= 0xF0 && b <= 0xF4) return 4;
  if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
  if (b >= 0xC2) return 2;
  return 1;
}

// Where an unfinished last character begins, or bytes.size() when the last is
// whole. Only the first byte's announcement is looked at: a sequence found
// malformed later is shown as U+FFFD once its bytes are all there.
std::size_t UnfinishedTail(std::string_view bytes) {
  const std::size_t n = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto b = static_cast<unsigned char>(bytes[n - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    return AnnouncedLength(b) > back ? n - back : n;
  }
  return n;
}

const std::u16string kReplacement = u"\uFFFD";

}  // namespace

void ConsoleTextDecoder::Decode(std::string_view bytes, std::u16string& out) {
  held_.append(bytes);
  const std::string_view all(held_);
  const std::size_t whole = UnfinishedTail(all);
  std::u16string text;
  if (platform::Utf8Decode(all.substr(0, whole), text)) {
    out += text;
  } else {
    // Rare: malformed bytes. One character at a time, each bad byte alone.
    for (std::size_t i = 0; i < whole;) {
      const std::size_t len = AnnouncedLength(static_cast<unsigned char>(all[i]));
      if (i + len <= whole && platform::Utf8Decode(all.substr(i, len), text)) {
        out += text;
        i += len;
      } else {
        out += kReplacement;
        ++i;
      }
    }
  }
  held_.erase(0, whole);
}

void ConsoleTextDecoder::Finish(std::u16string& out) {
  if (!held_.empty()) out += kReplacement;
  held_.clear();
}

void ConsoleTextEncoder::Encode(std::u16string_view units, std::string& out) {
  held_.append(units);
  std::u16string_view all(held_);
  const bool highLast = !all.empty() && all.back() >= 0xD800 && all.back() <= 0xDBFF;
  out += platform::Utf8Encode(highLast ? all.substr(0, all.size() - 1) : all);
  held_.erase(0, held_.size() - (highLast ? 1 : 0));
}

}  // namespace cli

}  // namespace jww
