#include "cli/win32/StandardStreams.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/win32/ConsoleText.h"

namespace jww {

namespace cli {
namespace {

bool IsConsole(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

// Output to a console: the UTF-8 bytes are gathered and shown as UTF-16 text.
class ConsoleOutput final : public std::streambuf {
 public:
  explicit ConsoleOutput(HANDLE console) : console_(console) { setp(buf_, buf_ + sizeof buf_); }
  ~ConsoleOutput() override {
    Flush();
    std::u16string rest;
    decoder_.Finish(rest);
    Show(rest);
  }

 protected:
  int_type overflow(int_type c) override {
    Flush();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  void Flush() {
    std::u16string text;
    decoder_.Decode(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())), text);
    setp(buf_, buf_ + sizeof buf_);
    Show(text);
  }
  void Show(const std::u16string& text) {
    // In pieces, as older consoles take no more than some 32 000 units at once.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t at = 0; at < text.size();) {
      const DWORD n = static_cast<DWORD>(std::min(kPiece, text.size() - at));
      DWORD written = 0;
      if (!WriteConsoleW(console_, text.data() + at, n, &written, nullptr) || written == 0) return;
      at += written;
    }
  }

  HANDLE console_;
  ConsoleTextDecoder decoder_;
  char buf_[4096];
};

// Input from a console: the UTF-16 lines typed come as UTF-8 bytes with LF
// breaks; Ctrl+Z at the start of a line ends the input, as is usual there.
class ConsoleInput final : public std::streambuf {
 public:
  explicit ConsoleInput(HANDLE console) : console_(console) {}

 protected:
  int_type underflow() override {
    while (gptr() == egptr()) {
      if (ended_) return traits_type::eof();
      wchar_t units[1024];
      DWORD got = 0;
      if (!ReadConsoleW(console_, units, 1024, &got, nullptr) || got == 0) {
        ended_ = true;
        continue;
      }
      std::u16string_view typed(reinterpret_cast<const char16_t*>(units), got);
      if (typed.front() == u'\x1A') {
        ended_ = true;
        typed = {};
      }
      bytes_.clear();
      encoder_.Encode(typed, bytes_);
      std::erase(bytes_, '\r');
      setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  HANDLE console_;
  ConsoleTextEncoder encoder_;
  std::string bytes_;
  bool ended_ = false;
};

// A console stream goes through the classes above; any other is put in binary
// mode: no CR added before LF, none taken away, no Ctrl+Z as the end.
template <class Buffer>
void Attach(DWORD which, std::FILE* file, std::ios& stream, std::unique_ptr<std::streambuf>& buffer,
            std::vector<std::pair<std::ios*, std::streambuf*>>& replaced) {
  HANDLE h = GetStdHandle(which);
  if (IsConsole(h)) {
    buffer = std::make_unique<Buffer>(h);
    replaced.emplace_back(&stream, stream.rdbuf(buffer.get()));
  } else {
    _setmode(_fileno(file), _O_BINARY);
  }
}

}  // namespace

StandardStreams::StandardStreams() {
  Attach<ConsoleInput>(STD_INPUT_HANDLE, stdin, std::cin, input_, replaced_);
  Attach<ConsoleOutput>(STD_OUTPUT_HANDLE, stdout, std::cout, output_, replaced_);
  Attach<ConsoleOutput>(STD_ERROR_HANDLE, stderr, std::cerr, error_, replaced_);
}

StandardStreams::~StandardStreams() {
  std::cout.flush();
  std::cerr.flush();
  // The consoles' buffers go before the streams are destroyed at exit.
  for (auto& [stream, old] : replaced_) stream->rdbuf(old);
}

}  // namespace cli

}  // namespace jww
