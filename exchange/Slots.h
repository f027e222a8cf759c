// The entries in use of the arrays with a count (the entity store, the drawing
// order, the command buffer). A tool may set the public counts by hand, so no
// count is trusted to fit its array; GrowForCount (JwwGaibu.h) grows them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "support/MyFunc.h"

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
