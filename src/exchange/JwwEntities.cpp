// The drawing order's entries with their records, through the table of kinds.
#include "exchange/JwwEntities.h"

#include "src/exchange/EntityKinds.h"
#include "src/exchange/Slots.h"

namespace jww {

Entity EntityOf(const TJGdata& jg, const TJwwEntNo& e) {
  Entity out{e.yn, e.no, std::monostate{}};
  entitykinds::With(e.yn, [&](auto k) {
    if (const auto* r = slots::At(k.Array(jg), k.Count(jg), e.no)) out.record = r;
  });
  return out;
}

Entity EntityAt(const TJGdata& jg, std::size_t i) {
  const std::span<const TJwwEntNo> order = jg.Order();
  return i < order.size() ? EntityOf(jg, order[i]) : Entity{0, 0, std::monostate{}};
}

}  // namespace jww
