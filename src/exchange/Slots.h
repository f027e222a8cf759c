// The arrays with a count (the entity store, the drawing order, the command
// buffer): their growth rule and the entries in use. A tool may set the public
// counts by hand, to any value, so no count is trusted to fit its array: a
// count below 0 is taken as 0, one beyond the array as the growth rule takes
// an array its count has outrun, and no entry is ever written or read outside
// the array.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include "support/MyFunc.h"

namespace jww {

namespace slots {

// The growth rule: the slots of an array of `size` slots once its count has
// become `count`. Blocks of 1000: when the count becomes 1, 1001, 2001, ...
// the array has count + 999 slots, new ones zeroed. An array that its count
// has outrun (a count set by hand, or an array released by DataFree) grows to
// the block that holds the count, so that the entry at count - 1 is there.
constexpr std::size_t SlotsFor(std::size_t size, std::size_t count) {
  if (count % 1000 == 1) return count + 999;
  if (count > size) return (count + 999) / 1000 * 1000;
  return size;
}

// Grows `a` by the growth rule for `count`.
template <class T, class Alloc>
void Grow(std::vector<T, Alloc>& a, std::size_t count) {
  a.resize(SlotsFor(a.size(), count));
}

// The slot the next entry of an array takes: its count, a count below 0 taken
// as 0. A count that cannot rise (the largest Integer) has no room for more,
// as if memory had run out: std::bad_alloc.
inline std::size_t NextIndex(Integer count) {
  if (count == std::numeric_limits<Integer>::max()) throw std::bad_alloc();
  return count < 0 ? 0 : static_cast<std::size_t>(count);
}

// Adds an entry's slot to `a` and raises `count` to it: the array grows
// first, so that a failed growth leaves the two as they were. The new entry's
// index.
template <class T, class Alloc>
std::size_t Append(std::vector<T, Alloc>& a, Integer& count) {
  const std::size_t index = NextIndex(count);
  Grow(a, index + 1);
  count = static_cast<Integer>(index + 1);
  return index;
}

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
