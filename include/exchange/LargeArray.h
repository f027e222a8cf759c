// The type of the arrays that grow with a drawing (the entity store, the drawing
// order, the command buffer's blocks): a std::vector, which a tool indexes,
// sizes and iterates like any other. Its allocator is the library's own: blocks
// from a few megabytes up are blocks of their own, zeroed by the system, that
// touch no memory before they are written and go back to the system whole when
// freed, so that an array that grows by moving holds its old block no longer
// than the move. Smaller blocks come from the ordinary heap.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include "support/JwwExport.h"

namespace jww {
namespace detail {

template <class T>
struct LargeBlockAllocator;

// The memory behind the allocator; only the allocator takes and gives it.
class JWW_API LargeBlocks {
  template <class T>
  friend struct LargeBlockAllocator;
  // A block of `bytes` aligned to `align` (zeroed when it is a block of its
  // own), or null when the system has no memory for it.
  static void* Take(std::size_t bytes, std::size_t align) noexcept;
  // Gives back a block that Take gave, with the same size and alignment.
  static void Give(void* block, std::size_t bytes, std::size_t align) noexcept;
};

template <class T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() noexcept = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    void* p = LargeBlocks::Take(n * sizeof(T), alignof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }

  void deallocate(T* p, std::size_t n) noexcept { LargeBlocks::Give(p, n * sizeof(T), alignof(T)); }

  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace detail

// The arrays of TJGdata that grow with the drawing.
template <class T>
using LargeArray = std::vector<T, detail::LargeBlockAllocator<T>>;

}  // namespace jww
