// Large blocks on POSIX systems: anonymous mappings of their own, zeroed by the
// system and given back to it whole when freed. They are left in small pages:
// large pages come from the system's free large blocks, which a virtual
// machine's host takes back first, so that touching one costs far more, and far
// more unevenly, than the small-page faults it saves.
#include "src/platform/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace jww {

namespace platform {
namespace {

std::size_t Rounded(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) noexcept {
  if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
  void* mem =
      ::mmap(nullptr, Rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mem == MAP_FAILED ? nullptr : mem;
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
  if (block) ::munmap(block, Rounded(bytes));
}

}  // namespace platform

}  // namespace jww
