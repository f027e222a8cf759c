// Large blocks on Windows: committed memory of their own, which the system
// hands out zeroed. Large pages there need a privilege a tool does not hold,
// so the pages stay ordinary.
#include "src/platform/LargeBlocks.h"

#include <windows.h>

namespace jww {

namespace platform {

void* AllocateLargeBlock(std::size_t bytes) noexcept {
  if (bytes == 0) return nullptr;
  return ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void FreeLargeBlock(void* block, std::size_t) noexcept {
  if (block) ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace platform

}  // namespace jww
