// Numbers the selected circles and arcs in drawing order: "1", "2", ... at
// each centre, in the host's current layer and text type.
#include <string>
#include <variant>

#include "exchange/JwwEntities.h"
#include "exchange/JwwRun.h"
#include "exchange/JwwText.h"

int main() {
  jww::Run([](TJGdata& jg) {
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    jg.S_Mjs(jg.CurMjs, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC, 0);
    int n = 0;
    auto label = [&](double x, double y) {
      jg.S_Text(0, x, y, 1, 0, jww::FromUtf8(std::to_string(++n)));
    };
    const jww::Overloaded number{
        [&](const TJwwEntCircle* c) { label(c->cx, c->cy); },
        [&](const TJwwEntArc* a) { label(a->cx, a->cy); },
        [](const auto&) {},  // every other kind, and an entry that names no record
    };
    for (const jww::Entity& e : jww::Entities(jg)) std::visit(number, e.record);
  });
}
