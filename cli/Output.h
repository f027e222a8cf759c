// Where a sub-command's text goes: handed on in parts as it is made, so that an
// output of any size costs one part's memory, and checked, so that output that
// is lost is an error rather than a success.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "src/platform/Platform.h"

namespace jww {

namespace cli {

// Takes text in parts.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Put(std::string_view part) = 0;
};

// The text kept whole in memory, for callers that want a string.
class StringSink final : public TextSink {
 public:
  void Put(std::string_view part) override { text.append(part); }
  std::string text;
};

// A stream (standard output); whether its writing failed is the stream's state.
class StreamSink final : public TextSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void Put(std::string_view part) override;

 private:
  std::ostream& out_;
};

// A file written as the library writes the exchange file: into a new file
// beside the old one, which takes the old one's place only at Commit, so that
// a failure part way (a full disk) leaves the old file, never one cut short.
class FileOutput final : public TextSink {
 public:
  explicit FileOutput(const string& path) : file_(path, false) {}
  void Put(std::string_view part) override { file_.AppendBytes(part); }
  bool Commit() { return file_.Commit(); }
  // Why Commit gave false: the fault and the system's reason.
  const jww::FileFailure& Failure() const { return file_.Failure(); }

 private:
  platform::TextFileWriter file_;
};

// Text built in a buffer and handed to a sink whenever the buffer holds a part.
class PartBuffer {
 public:
  explicit PartBuffer(TextSink& sink) : sink_(sink) {}
  std::string& text() { return buf_; }
  // Hands the buffer on once it holds a part's worth.
  void Drain() {
    if (buf_.size() >= kPart) Flush();
  }
  void Flush() {
    sink_.Put(buf_);
    buf_.clear();
  }

 private:
  static constexpr std::size_t kPart = std::size_t{64} << 10;
  TextSink& sink_;
  std::string buf_;
};

// Standard output once a sub-command is done: a write error (a full disk, a
// closed stream) is told once, as "exchange SUB: standard output: cannot be
// written", and turns an exit status of 0 into 1.
int CheckedStatus(const std::string& sub, int status);

}  // namespace cli

}  // namespace jww
