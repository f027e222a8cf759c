// Memory for the large arrays of a drawing (entity records, the drawing order,
// the command buffer). Blocks from a few megabytes up are blocks of their own,
// zeroed by the system, that touch no memory before they are written and go
// back to the system whole when freed, so that an array that grows by moving
// holds its old block no longer than the move. Smaller blocks come from the
// ordinary heap.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

#include "exchange/JwwExport.h"

namespace platform {

// Blocks of at least this many bytes are large blocks.
inline constexpr std::size_t kLargeBlockFrom = std::size_t{2} << 20;

// A zeroed block of its own of `bytes` (meant for blocks of at least
// kLargeBlockFrom, or a buffer that may grow to such a size), or null when the
// system has no memory for it. It is given back with FreeLargeBlock and the
// same size.
JWW_API void* AllocateLargeBlock(std::size_t bytes) noexcept;
JWW_API void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

// The allocator of those arrays: a std::vector with it indexes, sizes and grows
// like any other.
template <class T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() noexcept = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeBlockFrom) return static_cast<T*>(::operator new(bytes, Align()));
    void* p = AllocateLargeBlock(bytes);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }

  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeBlockFrom)
      ::operator delete(p, Align());
    else
      FreeLargeBlock(p, bytes);
  }

  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr std::align_val_t Align() { return std::align_val_t{alignof(T)}; }
};

}  // namespace platform
