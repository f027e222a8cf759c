// A fault for the Nth file call: what a test sets through the platform's seam
// (src/platform/FileCalls.h) to fail one call of an operation, or cut its count
// short, counting every call the operation makes. Shared by the sweeps of
// every system, so it needs nothing but the seam.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "src/platform/FileCalls.h"

namespace jww {

namespace faultsweep {

using platform::FileCall;

// A short count: the call moves half the bytes it was asked for (at least one).
constexpr int kShort = -1;

// Fails the call numbered `at` (from 1; 0: none) as `error` says, and counts
// every call; set for the life of the object.
class Injector final : public platform::FileCallFaults {
 public:
  Injector(std::size_t at, int error) : at_(at), error_(error) {
    platform::SetFileCallFaults(this);
  }
  ~Injector() override { platform::SetFileCallFaults(nullptr); }
  Injector(const Injector&) = delete;
  Injector& operator=(const Injector&) = delete;

  int Before(FileCall call, std::size_t& bytes) override {
    calls_.push_back(call);
    if (calls_.size() != at_) return 0;
    hit_ = call;
    if (error_ != kShort) return error_;
    bytes = std::max<std::size_t>(1, bytes / 2);
    return 0;
  }
  const std::vector<FileCall>& calls() const { return calls_; }
  std::optional<FileCall> hit() const { return hit_; }

 private:
  std::size_t at_;
  int error_;
  std::vector<FileCall> calls_;
  std::optional<FileCall> hit_;
};

}  // namespace faultsweep

}  // namespace jww
