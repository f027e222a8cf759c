// A stand-in tool with a form taller than any screen: sixty whole numbers, of
// which it draws a segment as long as the last. The dialogs' cases show that
// its rows scroll, Tab reaching the last one, and the buttons stay in sight.
#include <string>

#include "form/JwwForm.h"

namespace {

constexpr int kFields = 60;

// "n0" ... "n59", the keys and the labels.
std::string Key(int i) {
  std::string key = "n";
  key += std::to_string(i);
  return key;
}

}  // namespace

int main() {
  jww::Form form(u"縦長");
  for (int i = 0; i < kFields; ++i) {
    const std::string key = Key(i);
    form.AddInteger(key, std::u16string(key.begin(), key.end()), u"mm", 0);
  }
  return jww::RunTool(form, [](TJGdata& jg, const jww::FormAnswers& a) {
    jg.S_Line(0, 0, a.GetInteger(Key(kFields - 1)), 0);
  });
}
