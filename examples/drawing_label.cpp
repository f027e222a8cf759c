// A text tool in UTF-8: writes "図面 <file name>: <n> 個" (the drawing's file
// name and how many entities were selected) at the lower left of the sheet.
#include <string>

#include "exchange/JwwRun.h"
#include "exchange/JwwText.h"

int main() {
  jww::Run([](TJGdata& jg) {
    const std::string path = jww::ToUtf8(jg.ZumenFile);
    const std::string name = path.substr(path.find_last_of("\\/") + 1);  // npos + 1 is 0
    const std::string text = "図面 " + name + ": " + std::to_string(jg.EntN) + " 個";
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    jg.S_Text(0, 10, 10, 1, 0, jww::FromUtf8(text));
  });
}
