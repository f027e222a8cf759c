// Large blocks on POSIX systems: anonymous mappings aligned to the large-page
// size and marked for large pages, so that the system backs them with 2 MiB
// pages even where it does so only on request.
#include "platform/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes) {
  return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) noexcept {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kLargePage) return nullptr;
  const std::size_t length = Rounded(bytes);
  // One large page more than needed, so that an aligned start can be cut out.
  const std::size_t mapped = length + kLargePage;
  void* mem = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(mem);
  const std::uintptr_t start = (base + kLargePage - 1) / kLargePage * kLargePage;
  const std::size_t head = start - base;
  if (head > 0) ::munmap(mem, head);
  const std::size_t tail = mapped - head - length;
  if (tail > 0) ::munmap(reinterpret_cast<void*>(start + length), tail);
#ifdef MADV_HUGEPAGE
  // A hint: without it the block simply stays in small pages.
  ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(start);
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
  if (block) ::munmap(block, Rounded(bytes));
}

}  // namespace platform
