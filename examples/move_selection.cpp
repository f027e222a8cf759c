// Moves the selection from the first point the user indicated to the second
// (100 to the right when the host gave no two points), every kind whole.
#include "exchange/JwwRun.h"
#include "exchange/JwwTransform.h"

int main() {
  jww::Run([](TJGdata& jg) {
    const TJwwIndPoint& from = jg.IPoints[1];
    const TJwwIndPoint& to = jg.IPoints[2];
    const auto move = from.flg && to.flg ? jww::Transform::Translation(to.x - from.x, to.y - from.y)
                                         : jww::Transform::Translation(100, 0);
    jww::S_EntAllp(jg, move);
  });
}
