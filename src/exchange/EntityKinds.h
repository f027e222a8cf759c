// The fifteen entity kinds of the store, described once: the kind number, the
// record, the name of its count and array ("EntCircN", "EntCirc"), a short
// name for listings, and what re-emitting one writes before its drawing
// command. The store's set-up and release, the room made while reading, the
// re-emission, and the dump, render and audit of the exchange program all go
// through this list.
#pragma once

#include "exchange/JwwGaibu.h"

namespace jww {

namespace entitykinds {

// What re-emitting an entity writes before its drawing command, after its
// layer group and layer: its colour (as the colour, as the point colour, or by
// the solid colour rule; a text's goes with its text type), and whether a
// line type and a width go too. Block insertions are never written.
struct Steps {
  enum class Colour { None, Line, Point, Solid };
  bool written;
  Colour colour;
  bool ltp;
  bool wid;
};
inline constexpr Steps kPen{true, Steps::Colour::Line, true, true};
inline constexpr Steps kTextSteps{true, Steps::Colour::None, false, false};
inline constexpr Steps kPointSteps{true, Steps::Colour::Point, false, true};
inline constexpr Steps kSolid{true, Steps::Colour::Solid, false, false};
inline constexpr Steps kSolidWithWidth{true, Steps::Colour::Solid, false, true};
inline constexpr Steps kNotWritten{false, Steps::Colour::None, false, false};

}  // namespace entitykinds

// kind, record, the store's field stem (Ent<stem>N, Ent<stem>), short name, the
// re-emission's steps
#define JWW_ENTITY_KINDS(X)                                 \
  X(kLine, TJwwEntLine, Line, "line", kPen)                 \
  X(kCircle, TJwwEntCircle, Circ, "circle", kPen)           \
  X(kArc, TJwwEntArc, Arc, "arc", kPen)                     \
  X(kText, TJwwEntText, Text, "text", kTextSteps)           \
  X(kPoint, TJwwEntPnt, Pnt, "point", kPointSteps)          \
  X(kMark, TJwwEntMark, Mark, "mark", kPointSteps)          \
  X(kDim, TJwwEntDim, Dim, "dimension", kPen)               \
  X(kBlock, TJwwEntBlk, Blk, "block", kNotWritten)          \
  X(kSolid2, TJwwEntSld2, Sld2, "solid2", kSolidWithWidth)  \
  X(kSolid3, TJwwEntSld3, Sld3, "solid3", kSolid)           \
  X(kSolid4, TJwwEntSld4, Sld4, "solid4", kSolid)           \
  X(kSolidC, TJwwEntSldC, SldC, "solidC", kSolid)           \
  X(kSolidE, TJwwEntSldC, SldE, "solidE", kSolidWithWidth)  \
  X(kSolidO, TJwwEntSldD, SldO, "solidO", kSolid)           \
  X(kSolidG, TJwwEntSldD, SldG, "solidG", kSolid)

namespace entitykinds {

// One kind: its number, its record type, and its count and array in a TJGdata.
template <EntKind K, class T, Integer TJGdata::*N, LargeArray<T> TJGdata::*A>
struct Kind {
  static constexpr EntKind kKind = K;
  using Record = T;
  const char* stem;  // "Circ": the fields are EntCircN and EntCirc
  const char* name;  // "circle"
  Steps steps;       // what its re-emission writes before the drawing command

  static Integer& Count(TJGdata& g) { return g.*N; }
  static Integer Count(const TJGdata& g) { return g.*N; }
  static LargeArray<T>& Array(TJGdata& g) { return g.*A; }
  static const LargeArray<T>& Array(const TJGdata& g) { return g.*A; }
};

#define JWW_ENTITY_KIND_OF(kind, record, stem, name, steps) \
  Kind<kind, record, &TJGdata::Ent##stem##N, &TJGdata::Ent##stem> { #stem, name, steps }

// Calls f(kind) for every kind, in the order of the kind numbers.
template <class F>
void ForEach(F&& f) {
#define JWW_ENTITY_KIND_CALL(kind, record, stem, name, steps) \
  f(JWW_ENTITY_KIND_OF(kind, record, stem, name, steps));
  JWW_ENTITY_KINDS(JWW_ENTITY_KIND_CALL)
#undef JWW_ENTITY_KIND_CALL
}

// Calls f(kind) for the kind numbered yn; false, nothing called, when yn
// names no kind.
template <class F>
bool With(Integer yn, F&& f) {
  switch (yn) {
#define JWW_ENTITY_KIND_CASE(kind, record, stem, name, steps) \
  case kind:                                                  \
    f(JWW_ENTITY_KIND_OF(kind, record, stem, name, steps));   \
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
