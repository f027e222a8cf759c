// Marks the middle of every selected line segment with a small circle and a
// label giving the segment's length, in the host's current layer and colour.
#include <cmath>

#include "exchange/JwwGaibu.h"

int main() {
  const auto file = ProgramDir() + u"JWC_TEMP.TXT";
  TJGdata jg;
  jg.OpenTempFile(file);
  jg.S_Init();
  jg.S_LGrp(jg.CurLGrp);
  jg.S_Lay(jg.CurLay);
  jg.S_Col(jg.CurCol, 0);  // 0: CurCol is already the host's colour code

  for (const TJwwEntLine& line : jg.Lines()) {  // the segments read, polylines' included
    const double mx = (line.x1 + line.x2) / 2;
    const double my = (line.y1 + line.y2) / 2;
    const double length = PointDistance(line.x1, line.y1, line.x2, line.y2);
    jg.S_Circle(mx, my, 2);
    jg.S_Text(0, mx + 3, my + 3, 1, 0, RealToText(std::round(length * 100) / 100));
  }
  jg.SaveTempFile(file);
}
