// Adding an entity to the store, for the reader and the builders alike:
// TJGdata's private templates, defined where the library alone instantiates them.
#pragma once

#include "exchange/JwwGaibu.h"
#include "exchange/Slots.h"

namespace jww {

template <class T>
T& TJGdata::AddEntity(EntKind kind, Integer& count, LargeArray<T>& a) {
  AddEntNo(kind, count);  // the entry names the index the record is about to take
  // The array grows before the count is raised, so a failed growth leaves the
  // two in step.
  const Integer c = count + 1;
  GrowForCount(a, c);
  count = c;
  T& r = a[static_cast<std::size_t>(c) - 1];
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
