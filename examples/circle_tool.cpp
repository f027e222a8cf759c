// An external tool in a dozen lines: it draws a circle of radius 25 at the
// origin with a label above it, on the layer where the user works.
#include "exchange/JwwGaibu.h"

int main() {
  const auto file = ProgramDir() + u"JWC_TEMP.TXT";  // the host writes it beside the tool
  TJGdata jg;                                          // the host's defaults
  jg.OpenTempFile(file);                               // header, attributes, selected entities
  jg.S_Init();                                         // the write side starts afresh
  jg.S_LGrp(jg.CurLGrp);                               // draw where the user works
  jg.S_Lay(jg.CurLay);
  jg.S_Circle(0, 0, 25);
  jg.S_Text(0, 0, 30, 1, 0, u"半径 25");  // text kind 0 at (0, 30), running along x
  jg.SaveTempFile(file);                  // the host carries these lines out
}
