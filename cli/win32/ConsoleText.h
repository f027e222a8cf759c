// The text of a Windows console: the program's UTF-8 output turned into the
// UTF-16 the console shows, and the console's UTF-16 input into UTF-8. The
// streams hand over bytes in pieces of any size, so a character cut between two
// pieces waits for the rest. Plain C++, so that the Linux tests check it too.
#pragma once

#include <string>
#include <string_view>

namespace jww {

namespace cli {

class ConsoleTextDecoder {
 public:
  // Appends the UTF-16 of the whole characters among the bytes held back and
  // `bytes`; an unfinished character at the end is held back for the next call.
  // A byte that no well-formed character takes shows as U+FFFD.
  void Decode(std::string_view bytes, std::u16string& out);
  // Appends U+FFFD for an unfinished character still held back.
  void Finish(std::u16string& out);

 private:
  std::string held_;
};

class ConsoleTextEncoder {
 public:
  // Appends the UTF-8 of `units` after any high surrogate held back; a high
  // surrogate at the end is held back for its partner. A lone surrogate shows
  // as U+FFFD.
  void Encode(std::u16string_view units, std::string& out);

 private:
  std::u16string held_;
};

}  // namespace cli

}  // namespace jww
