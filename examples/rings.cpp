// A tool with a form: asks a radius and a count, then draws that many
// concentric circles at the origin on the layer where the user works; the
// dialog previews them over the selection while the values are typed.
#include "form/JwwForm.h"

int main() {
  jww::Form form(u"同心円");
  form.AddReal("radius", u"半径：", u"mm", 10,
               jww::FormCheck::GreaterThan(0, u"0 より大きい数値を入力して下さい。"));
  form.AddInteger("count", u"本数：", u"", 3,
                  jww::FormCheck::Between(1, 100, u"1 から 100 までの整数を入力して下さい。"));
  form.AddPreview();
  return jww::RunTool(form, [](TJGdata& jg, const jww::FormAnswers& a) {
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    for (int i = 1; i <= a.GetInteger("count"); ++i) jg.S_Circle(0, 0, a.GetReal("radius") * i);
  });
}
