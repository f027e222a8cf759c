// Adding to the entity store, for the reader and the builders alike: the
// drawing-order entry, the grown array and the new record stamped with the
// current attributes.
#pragma once

#include <initializer_list>
#include <type_traits>

#include "exchange/JwwGaibu.h"
#include "src/exchange/Slots.h"

namespace jww {

template <class T>
T& TJGdata::AddEntity(EntKind kind, Integer& count, LargeArray<T>& a) {
  const std::size_t index = slots::NextIndex(count);
  // The array grows before anything is counted, so that a failed growth
  // leaves the store as it was.
  slots::Grow(a, index + 1);
  AddEntNo(kind, static_cast<Integer>(index));
  count = static_cast<Integer>(index + 1);
  T& r = a[index];
  SetEntAttr(r.att);
  return r;
}

namespace store {

// A solid's colour and its numbers, given in the order of its fields (as many
// as there are, the rest left to the caller).
template <class T>
void SolidFields(T& e, Integer colour, std::initializer_list<Double> numbers) {
  e.Color = colour;
  const Double* v = numbers.begin();
  ForEachField(e, [&](const char*, auto& f) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(f)>, Double>)
      if (v != numbers.end()) f = *v++;
  });
}

}  // namespace store

template <class T>
T& TJGdata::AddCircularSolid(EntKind kind, Integer& count, LargeArray<T>& a, Double cx, Double cy,
                             Double cr, Double he, Double ka, Double sa, Double da) {
  T& e = AddEntity(kind, count, a);
  store::SolidFields(e, w_SlCol, {cx, cy, cr, he, ka, sa, da});
  return e;
}

}  // namespace jww
