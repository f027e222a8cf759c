// The large arrays' memory: blocks of their own from kLargeBlockFrom up, the
// ordinary heap below.
#include "exchange/LargeArray.h"

#include "src/platform/LargeBlocks.h"

namespace jww::detail {

void* LargeBlocks::Take(std::size_t bytes, std::size_t align) noexcept {
  if (bytes >= platform::kLargeBlockFrom) return platform::AllocateLargeBlock(bytes);
  return ::operator new (bytes, std::align_val_t{align}, std::nothrow);
}

void LargeBlocks::Give(void* block, std::size_t bytes, std::size_t align) noexcept {
  if (bytes >= platform::kLargeBlockFrom)
    platform::FreeLargeBlock(block, bytes);
  else
    ::operator delete (block, std::align_val_t{align});
}

}  // namespace jww::detail
