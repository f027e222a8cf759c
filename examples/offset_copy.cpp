// Offset copy: the selection stays, and a copy of it goes as far as asked (20
// to the right and 20 down at first), polylines and every kind whole; the
// dialog's preview shows the copy while the distances are typed.
#include "exchange/JwwTransform.h"
#include "form/JwwForm.h"

int main() {
  jww::Form form(u"オフセット複写");
  form.AddReal("dx", u"横：", u"mm", 20).AddReal("dy", u"縦：", u"mm", -20).AddPreview();
  return jww::RunTool(form, [](TJGdata& jg, const jww::FormAnswers& a) {
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);  // the selection as it is
    jww::S_EntAllp(jg, jww::Transform::Translation(a.GetReal("dx"), a.GetReal("dy")));  // its copy
  });
}
