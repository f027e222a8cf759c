// Texts between UTF-8 (std::string, the source code's literals, file names from
// the command line or the system) and the library's jww::string of UTF-16 code
// units:
//
//   jg.S_Text(0, x, y, 1, 0, jww::FromUtf8("半径 "s + std::to_string(r)));
//   jg.OpenTempFile(jww::FromUtf8(argv[1]));
#pragma once

#include <string>
#include <string_view>

#include "support/MyFunc.h"

namespace jww {

// The UTF-16 code units of UTF-8 bytes. Never fails: each byte that begins no
// well-formed sequence (a stray continuation byte, a cut or overlong sequence,
// an encoded surrogate) becomes U+FFFD, the rest is decoded as it stands.
JWW_API string FromUtf8(std::string_view utf8);

// The UTF-8 bytes of a text. A surrogate pair is one character; a lone
// surrogate, which UTF-8 cannot hold, becomes U+FFFD, as SaveTempFile writes it
// in a UTF-8 file.
JWW_API std::string ToUtf8(std::u16string_view text);

}  // namespace jww
