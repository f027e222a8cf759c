// The entries in use of the arrays with a count (the entity store, the drawing
// order, the command buffer). A tool may set the public counts by hand, so no
// count is trusted to fit its array; GrowForCount grows them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "support/MyFunc.h"

namespace jww {

// Every dynamic array with a count grows in blocks of 1000: when the count becomes
// 1, 1001, 2001, ... the array is resized to count + 999 slots, new slots zeroed.
// An array that its count has outrun (a count set by hand, or an array released
// by DataFree) grows to the block that holds the count, so the entry at
// count - 1 is always there.
template <class T, class Alloc>
inline void GrowForCount(std::vector<T, Alloc>& a, Integer count) {
  if (count % 1000 == 1)
    a.resize(static_cast<std::size_t>(count) + 999);
  else if (count > 0 && a.size() < static_cast<std::size_t>(count))
    a.resize((static_cast<std::size_t>(count) + 999) / 1000 * 1000);
}

namespace slots {

// How many entries are in use: the count, but never more than the array holds.
template <class T, class Alloc>
std::size_t InUse(const std::vector<T, Alloc>& a, Integer count) {
  if (count <= 0) return 0;
  return std::min(static_cast<std::size_t>(count), a.size());
}

// Entry i when it is in use, else null.
template <class T, class Alloc>
const T* At(const std::vector<T, Alloc>& a, Integer count, Integer i) {
  if (i < 0 || static_cast<std::size_t>(i) >= InUse(a, count)) return nullptr;
  return &a[static_cast<std::size_t>(i)];
}

}  // namespace slots

}  // namespace jww
