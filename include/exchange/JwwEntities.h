// The drawing order as a range: every entry of EntNo with its kind and its
// record, for a range-for and a visitor, as Python's entities() gives them.
//
//   for (const jww::Entity& e : jww::Entities(jg))
//     std::visit(jww::Overloaded{
//         [](const TJwwEntLine* l) { ... },
//         [](const TJwwEntCircle* c) { ... },
//         [](const auto*) {},            // every other kind
//         [](std::monostate) {}}, e.record);  // an entry that names no record
#pragma once

#include <cstddef>
#include <iterator>
#include <variant>

#include "exchange/JwwGaibu.h"

namespace jww {

// The record of one entry, by its type; std::monostate for an entry whose kind
// or index names no record in use. Kinds 12 and 13 share TJwwEntSldC, kinds 14
// and 15 TJwwEntSldD: Entity::kind tells them apart.
using EntityRecord =
    std::variant<std::monostate, const TJwwEntLine*, const TJwwEntCircle*, const TJwwEntArc*,
                 const TJwwEntText*, const TJwwEntPnt*, const TJwwEntMark*, const TJwwEntDim*,
                 const TJwwEntBlk*, const TJwwEntSld2*, const TJwwEntSld3*, const TJwwEntSld4*,
                 const TJwwEntSldC*, const TJwwEntSldD*>;

// One entry of the drawing order: its kind (EntNo's yn, as it stands even when
// it names no kind), its index in that kind's array, and the record.
struct Entity {
  Integer kind;
  Integer index;
  EntityRecord record;
};

// The entry e of jg's drawing order with its record (std::monostate when e
// names none). The pointer is valid until the kind's array next grows.
JWW_API Entity EntityOf(const TJGdata& jg, const TJwwEntNo& e);
// The entry at position i of jg's drawing order as EntNo holds it now, with its
// record; past its end kind 0, index 0 and no record.
JWW_API Entity EntityAt(const TJGdata& jg, std::size_t i);

// The drawing order of jg: the EntN entries it holds when the range is made (at
// most as many as EntNo holds), in order, each as an Entity. It goes by
// position, so a tool may add entities while it walks (a builder that grows
// the store moves nothing the walk holds); those it adds are not walked. A
// record pointer it gives is valid until its kind's array next grows: take
// what is needed from it before adding to that kind. Reading it changes
// nothing.
class Entities {
 public:
  explicit Entities(const TJGdata& jg) : jg_(&jg), size_(jg.Order().size()) {}

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entity;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Entity;

    iterator() = default;
    Entity operator*() const { return EntityAt(*jg_, at_); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++at_;
      return old;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    friend class Entities;
    iterator(const TJGdata* jg, std::size_t at) : jg_(jg), at_(at) {}
    const TJGdata* jg_ = nullptr;
    std::size_t at_ = 0;
  };

  iterator begin() const { return {jg_, 0}; }
  iterator end() const { return {jg_, size_}; }
  std::size_t size() const { return size_; }

 private:
  const TJGdata* jg_;
  std::size_t size_;
};

// A visitor made of lambdas, for std::visit over an EntityRecord.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace jww
