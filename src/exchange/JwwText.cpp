// UTF-8 for tools, through the platform layer's conversions.
#include "exchange/JwwText.h"

#include "src/platform/Platform.h"

namespace jww {

string FromUtf8(std::string_view utf8) { return platform::Utf8DecodeReplacing(utf8); }

std::string ToUtf8(std::u16string_view text) { return platform::Utf8Encode(text); }

}  // namespace jww
