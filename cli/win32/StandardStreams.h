// The standard streams of the `exchange` program on Windows, for the time of
// its run: a stream that is a console shows and takes text (UTF-8 inside the
// program, UTF-16 at the console), so that any language shows and can be
// typed; a redirected one carries the program's bytes unchanged, as on Linux.
#pragma once

#include <ios>
#include <memory>
#include <streambuf>
#include <utility>
#include <vector>

namespace jww {

namespace cli {

class StandardStreams {
 public:
  StandardStreams();
  // Flushes, and gives the streams back their own buffers.
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

 private:
  std::unique_ptr<std::streambuf> input_, output_, error_;
  std::vector<std::pair<std::ios*, std::streambuf*>> replaced_;
};

}  // namespace cli

}  // namespace jww
