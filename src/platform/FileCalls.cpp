/*
 * Keeps the one process-wide pointer that InjectedFault loads on each call.
 */
#include "src/platform/FileCalls.h"

namespace jww {

namespace platform {

namespace internal {
std::atomic<FileCallFaults*> fileCallFaults{nullptr};
}  // namespace internal

void SetFileCallFaults(FileCallFaults* faults) {
  // Relaxed order publishes only the pointer, not the object's contents, to other threads.
  internal::fileCallFaults.store(faults, std::memory_order_relaxed);
}

}  // namespace platform

}  // namespace jww
