// A form tool of the dialogs' cases with a Japanese text and a Japanese
// choice: it sends the text and the chosen item back as lines of their own, so
// a case sees exactly what the answers carried.
#include "form/JwwForm.h"

int main() {
  jww::Form form(u"文字と向き");
  form.AddText("text", u"文字：", u"見本");
  form.AddChoice("kind", u"向き：", {u"横", u"縦"});
  return jww::RunTool(form, [](TJGdata& jg, const jww::FormAnswers& a) {
    jg.SendMem(a.GetText("text"));
    jg.SendMem(a.GetText("kind"));
  });
}
