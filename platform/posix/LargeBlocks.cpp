// Large blocks on POSIX systems: anonymous mappings aligned to the large-page
// size and marked for large pages, so that the system backs them with 2 MiB
// pages even where it does so only on request.
#include "platform/LargeBlocks.h"
#include "platform/Platform.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define LARGE_BLOCKS_OWN_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LARGE_BLOCKS_OWN_HEAP 0
#endif
#endif
#if !defined(LARGE_BLOCKS_OWN_HEAP) && defined(__GLIBC__)
#define LARGE_BLOCKS_OWN_HEAP 1
#endif

namespace platform {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes) {
  return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

#if LARGE_BLOCKS_OWN_HEAP
// Large pages for the whole large pages between begin and end.
void AdviseWholePages(std::uintptr_t begin, std::uintptr_t end) {
#ifdef MADV_HUGEPAGE
  const std::uintptr_t first = (begin + kLargePage - 1) / kLargePage * kLargePage;
  const std::uintptr_t last = end / kLargePage * kLargePage;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)begin, (void)end;
#endif
}
#endif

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

namespace {
bool& HeapTuningAllowed() {
  static bool allowed = false;
  return allowed;
}
}  // namespace

void AllowHeapTuning(bool allow) noexcept { HeapTuningAllowed() = allow; }

void ExpectSmallBlocks(std::size_t bytes) noexcept {
  if (!HeapTuningAllowed()) return;
#if LARGE_BLOCKS_OWN_HEAP
  // The C library's heap grows at its top by the request plus M_TOP_PAD. With
  // the pad set to `bytes`, blocks below the size it maps on their own (128 KiB)
  // are taken until the heap has grown once; freed again, they leave the grown
  // top for the small blocks to come, and the fresh part of it is marked for
  // large pages before anything touches it. The pad then returns to the C
  // library's own 128 KiB (setting it ends the library's self-tuning of that
  // mapping size, which stays at its starting 128 KiB).
  constexpr std::size_t kMostPad = std::size_t{1} << 30;
  constexpr std::size_t kDefaultPad = std::size_t{128} << 10;
  constexpr std::size_t kStep = std::size_t{64} << 10;
  if (bytes < kLargeBlockFrom) return;
  bytes = std::min(bytes, kMostPad);
  void* const before = ::sbrk(0);
  if (before == reinterpret_cast<void*>(-1)) return;
  if (::mallopt(M_TOP_PAD, static_cast<int>(bytes)) == 0) return;
  // volatile: the blocks must really be taken, not seen through and left out.
  void* volatile taken[8] = {};
  std::size_t n = 0;
  while (n < std::size(taken) && ::sbrk(0) == before) {
    taken[n] = std::malloc(kStep);
    if (!taken[n]) break;
    ++n;
  }
  void* const after = ::sbrk(0);
  for (std::size_t k = 0; k < n; ++k) std::free(taken[k]);
  ::mallopt(M_TOP_PAD, static_cast<int>(kDefaultPad));
  if (after != before && after != reinterpret_cast<void*>(-1))
    AdviseWholePages(reinterpret_cast<std::uintptr_t>(before),
                     reinterpret_cast<std::uintptr_t>(after));
#else
  (void)bytes;
#endif
}

}  // namespace platform
