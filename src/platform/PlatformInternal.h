// Pieces of the platform layer shared by its system-specific parts. Not for
// use outside platform/.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/platform/Platform.h"
#include "support/JwwFileFailure.h"

namespace jww {

namespace platform::internal {

// A failure the system reported with `code` (errno, GetLastError()), with the
// system's text for it; each system's file layer defines these.
jww::FileFailure SystemFailure(jww::FileFault fault, int code);
// The same for the system's last error (errno, GetLastError()).
jww::FileFailure LastSystemFailure(jww::FileFault fault);
// The system's codes for no memory and for bytes that are no text of their
// encoding.
int NoMemoryCode();
int BadSequenceCode();
// A fault the library found itself: the system's code for its kind (0 for
// none) and the library's own words.
inline jww::FileFailure OwnFailure(jww::FileFault fault, int code, std::u16string_view message) {
  return {fault, code, std::u16string(message), {}};
}

// The length of the run of ASCII code units (below 0x80) at p, n of them: bytes
// or UTF-16 units, a word of eight bytes at a time.
template <class Unit>
inline std::size_t AsciiRun(const Unit* p, std::size_t n) {
  static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
  constexpr std::size_t kPerWord = 8 / sizeof(Unit);
  // The bits of a word that only a unit of 0x80 or above sets.
  constexpr std::uint64_t kAbove =
      sizeof(Unit) == 1 ? 0x8080808080808080ull : 0xFF80FF80FF80FF80ull;
  std::size_t i = 0;
  for (; i + kPerWord <= n; i += kPerWord) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & kAbove) break;
  }
  while (i < n && static_cast<std::make_unsigned_t<Unit>>(p[i]) < 0x80) ++i;
  return i;
}

// ASCII bytes as UTF-16 code units, appended.
inline void WidenAscii(std::u16string& text, const char* p, std::size_t n) {
  const std::size_t at = text.size();
  text.resize(at + n);
  char16_t* out = text.data() + at;
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(p[i]);
}

// Code units below U+0080 as bytes, appended.
inline void NarrowAscii(std::string& bytes, const char16_t* p, std::size_t n) {
  const std::size_t at = bytes.size();
  bytes.resize(at + n);
  char* out = bytes.data() + at;
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(p[i]);
}

// Whether the bytes are well-formed UTF-8 in the sense of Utf8Decode.
bool Utf8Valid(std::string_view bytes);

// Six CP932 characters as JIS-based sources and many input methods write them
// (first), and as the code page maps them (second). Written in CP932, the first
// takes the second's code, so that "10\u301C20" keeps its character; read
// back, the code gives the second.
inline constexpr std::pair<char16_t, char16_t> kCp932LookAlikes[] = {
    {0x301C, 0xFF5E},  // wave dash: 0x8160
    {0x2016, 0x2225},  // double vertical line: 0x8161
    {0x2212, 0xFF0D},  // minus sign: 0x817C
    {0x00A2, 0xFFE0},  // cent sign: 0x8191
    {0x00A3, 0xFFE1},  // pound sign: 0x8192
    {0x00AC, 0xFFE2},  // not sign: 0x81CA
};

// Appends a text's bytes in the ANSI code page (the form of AnsiEncode) without
// a text of its own per call; gives the number of characters written as "?".
// Each system's code-page file defines it.
std::size_t AppendAnsi(std::string& bytes, std::u16string_view text);
// Appends the text of bytes in the ANSI code page (the form of AnsiDecode),
// where the system allows without a text of its own per call.
void AppendAnsiDecoded(std::u16string& text, std::string_view bytes);

// A whole file's bytes in memory. A reader that has passed some of them may
// give their memory back (Release), so that while a large file is read its
// bytes shrink as what is made of them grows; where the system has no way to,
// Release does nothing.
class FileBytes {
 public:
  virtual ~FileBytes() = default;
  std::string_view View() const { return {data_, size_}; }
  // The bytes before `offset` are not looked at again.
  virtual void Release(std::size_t offset) { (void)offset; }
  // A file read in parts through one buffer: View holds only the current part
  // while More is true. Next keeps the bytes from `keep` on, moved to the front,
  // and reads further bytes behind them; false, with the reason, when they
  // cannot be read (the file then has no more bytes to give). Unread is how
  // many bytes of the file have not been read yet.
  bool More() const { return more_; }
  virtual bool Next(std::size_t keep, jww::FileFailure& why) {
    (void)keep;
    (void)why;
    return true;
  }
  virtual std::size_t Unread() const { return 0; }

 protected:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool more_ = false;
};

// Bytes held in a string.
std::unique_ptr<FileBytes> HeldBytes(std::string bytes);

// A whole file's bytes, by each system's file layer. Null on any failure, with
// its reason in `why`; a name that has no exact form on the system is refused
// (not found). Only a regular file is read: a device or a pipe is not even
// opened.
std::unique_ptr<FileBytes> ReadFileBytes(const std::u16string& path, jww::FileFailure& why);
// The same, but where the system can, a large file is read in parts as the
// reader goes (More), through one buffer: the first part is read here.
std::unique_ptr<FileBytes> ReadFileStart(const std::u16string& path, jww::FileFailure& why);
// The size of those parts, the buffer's size until a line longer than it comes:
// small enough to stay in the processor's cache between being read and being
// cut into lines, and little memory beside a drawing's records.
inline constexpr std::size_t kReadPart = std::size_t{256} << 10;

// A file being written, by each system's file layer: the bytes go into a new
// file beside the old one, which Commit puts in its place once every byte is
// written; where no such file can be made, into the file itself, its old bytes
// kept meanwhile. Without a successful Commit the old file stays as it was
// (the new one removed, or the old bytes put back).
class FileSink {
 public:
  virtual ~FileSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
  virtual bool Commit() = 0;
  // Why Write or Commit gave false.
  const jww::FileFailure& Failure() const { return failure_; }

 protected:
  jww::FileFailure failure_;
};
// Null when the file cannot be made, with the reason in `why` (a name with no
// exact form is refused).
std::unique_ptr<FileSink> OpenFileSink(const std::u16string& path, jww::FileFailure& why);

// Appends a text's UTF-8 bytes (the form of Utf8Encode) without a text of its
// own per call; gives the number of lone surrogates written as U+FFFD.
std::size_t AppendUtf8(std::string& bytes, std::u16string_view text);

// The live Escape key of the system, without the test seam.
bool LiveEscapeKeyDown();

// The last answer of a costly query, given again while it is younger than `keep`.
// A clock that goes back counts as a new moment: the query runs again.
class RecentAnswer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RecentAnswer(Clock::duration keep) : keep_(keep) {}
  template <class Query>
  bool Get(Clock::time_point now, Query&& query) {
    if (!known_ || now < at_ || now - at_ >= keep_) {
      answer_ = query();
      at_ = now;
      known_ = true;
    }
    return answer_;
  }

 private:
  Clock::duration keep_;
  Clock::time_point at_{};
  bool known_ = false;
  bool answer_ = false;
};

}  // namespace platform::internal

}  // namespace jww
