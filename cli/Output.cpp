#include "cli/Output.h"

#include <iostream>

namespace jww {

namespace cli {

void StreamSink::Put(std::string_view part) {
  // Once the stream has failed the rest is lost anyway: no more is tried.
  if (out_) out_.write(part.data(), static_cast<std::streamsize>(part.size()));
}

int CheckedStatus(const std::string& sub, int status) {
  std::cout.flush();
  if (std::cout) return status;
  std::cerr << "exchange" << (sub.empty() ? "" : " " + sub)
            << ": standard output: cannot be written\n";
  return status == 0 ? 1 : status;
}

}  // namespace cli

}  // namespace jww
