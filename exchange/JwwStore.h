// Adding to the entity store, for the reader and the builders alike: the
// drawing-order entry, the grown array and the new record stamped with the
// current attributes.
#pragma once

#include "exchange/JwwGaibu.h"
#include "exchange/Slots.h"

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

template <class T>
T& TJGdata::AddCircularSolid(EntKind kind, Integer& count, LargeArray<T>& a, Double cx, Double cy,
                             Double cr, Double he, Double ka, Double sa, Double da) {
  T& e = AddEntity(kind, count, a);
  e.Color = w_SlCol;
  e.cx = cx;
  e.cy = cy;
  e.cr = cr;
  e.he = he;
  e.ka = ka;
  e.sa = sa;
  e.da = da;
  return e;
}

}  // namespace jww
