// Offset copy: the selection stays, and a copy of it goes 20 to the right and
// 20 down, polylines and every kind whole.
#include "exchange/JwwRun.h"
#include "exchange/JwwTransform.h"

int main() {
  jww::Run([](TJGdata& jg) {
    jg.S_EntAllp();                                            // the selection as it is
    jww::S_EntAllp(jg, jww::Transform::Translation(20, -20));  // and its copy
  });
}
