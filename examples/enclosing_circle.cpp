// A tool whose form takes its values from the selection: a circle about the
// selected entities, its centre and radius offered from their extents (the
// drawing is read while the dialog opens). Nothing selected: a Cancel, said.
#include <cmath>

#include "exchange/JwwExtents.h"
#include "form/JwwForm.h"

int main() {
  jww::Form form(u"外接円");
  form.AddReal("cx", u"中心 X：", u"mm", [](const TJGdata& jg) { return jww::Extents(jg).CentreX(); });
  form.AddReal("cy", u"中心 Y：", u"mm", [](const TJGdata& jg) { return jww::Extents(jg).CentreY(); });
  form.AddReal("r", u"半径：", u"mm", [](const TJGdata& jg) {
    const jww::BoundingBox box = jww::Extents(jg);
    return std::hypot(box.Width(), box.Height()) / 2;
  }, jww::FormCheck::AtLeast(0, u""));
  return jww::RunTool(form, [](TJGdata& jg, const jww::FormAnswers& a) -> jww::DrawResult {
    if (jww::Extents(jg).Empty()) return jww::DrawResult::Cancel(u"図形を選択して下さい。");
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    jg.S_Circle(a.GetReal("cx"), a.GetReal("cy"), a.GetReal("r"));
    return true;
  });
}
