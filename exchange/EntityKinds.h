// The fifteen entity kinds of the store, described once: the kind number, the
// record, the name of its count and array ("EntCircN", "EntCirc") and a short
// name for listings. The store's set-up and release, the room made while
// reading, the re-emission, and the dump, render and audit of the exchange
// program all go through this list.
#pragma once

#include "exchange/JwwGaibu.h"

namespace jww {

// kind, record, the store's field stem (Ent<stem>N, Ent<stem>), short name
#define JWW_ENTITY_KINDS(X)                 \
  X(kLine, TJwwEntLine, Line, "line")       \
  X(kCircle, TJwwEntCircle, Circ, "circle") \
  X(kArc, TJwwEntArc, Arc, "arc")           \
  X(kText, TJwwEntText, Text, "text")       \
  X(kPoint, TJwwEntPnt, Pnt, "point")       \
  X(kMark, TJwwEntMark, Mark, "mark")       \
  X(kDim, TJwwEntDim, Dim, "dimension")     \
  X(kBlock, TJwwEntBlk, Blk, "block")       \
  X(kSolid2, TJwwEntSld2, Sld2, "solid2")   \
  X(kSolid3, TJwwEntSld3, Sld3, "solid3")   \
  X(kSolid4, TJwwEntSld4, Sld4, "solid4")   \
  X(kSolidC, TJwwEntSldC, SldC, "solidC")   \
  X(kSolidE, TJwwEntSldC, SldE, "solidE")   \
  X(kSolidO, TJwwEntSldD, SldO, "solidO")   \
  X(kSolidG, TJwwEntSldD, SldG, "solidG")

namespace entitykinds {

// One kind: its number, its record type, and its count and array in a TJGdata.
template <EntKind K, class T, Integer TJGdata::*N, LargeArray<T> TJGdata::*A>
struct Kind {
  static constexpr EntKind kKind = K;
  using Record = T;
  const char* stem;  // "Circ": the fields are EntCircN and EntCirc
  const char* name;  // "circle"

  static Integer& Count(TJGdata& g) { return g.*N; }
  static Integer Count(const TJGdata& g) { return g.*N; }
  static LargeArray<T>& Array(TJGdata& g) { return g.*A; }
  static const LargeArray<T>& Array(const TJGdata& g) { return g.*A; }
};

#define JWW_ENTITY_KIND_OF(kind, record, stem, name) \
  Kind<kind, record, &TJGdata::Ent##stem##N, &TJGdata::Ent##stem> { #stem, name }

// Calls f(kind) for every kind, in the order of the kind numbers.
template <class F>
void ForEach(F&& f) {
#define JWW_ENTITY_KIND_CALL(kind, record, stem, name) \
  f(JWW_ENTITY_KIND_OF(kind, record, stem, name));
  JWW_ENTITY_KINDS(JWW_ENTITY_KIND_CALL)
#undef JWW_ENTITY_KIND_CALL
}

// Calls f(kind) for the kind numbered yn; false, nothing called, when yn
// names no kind.
template <class F>
bool With(Integer yn, F&& f) {
  switch (yn) {
#define JWW_ENTITY_KIND_CASE(kind, record, stem, name) \
  case kind:                                           \
    f(JWW_ENTITY_KIND_OF(kind, record, stem, name));   \
    return true;
    JWW_ENTITY_KINDS(JWW_ENTITY_KIND_CASE)
#undef JWW_ENTITY_KIND_CASE
    default:
      return false;
  }
}

// The short name of kind yn, or null when yn names no kind.
inline const char* NameOf(Integer yn) {
  const char* name = nullptr;
  With(yn, [&](auto k) { name = k.name; });
  return name;
}

}  // namespace entitykinds

}  // namespace jww
