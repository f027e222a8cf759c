// The life cycle of TJGdata: creation with the defaults, and release of its arrays.
#include "src/exchange/CommandBufferWriting.h"
#include "src/exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProgramAccess.h"
#include "src/exchange/LineForms.h"

namespace jww {

namespace {

// Empties a vector and gives its memory back.
template <class T, class Alloc>
void Release(std::vector<T, Alloc>& a) {
  std::vector<T, Alloc>().swap(a);
}

}  // namespace

// The RGB table is zero once, when the object is made; DataInit leaves it alone.
TJGdata::TJGdata() : RGB{} { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() {
  // The reader starts from the same attribute state that S_Init gives the writer.
  S_Init();
  w_IPNo = 0;
  w_Attr = 0;
  w_CrvNo = 0;
  w_CrvFl = false;
  w_DimFl = false;

  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;  // the A0 sheet in millimetres
  ZumenYsize = 841.0;
  Mojisyu.fill(TJwwMojisyu{3.0, 3.0, 0.0, 2});
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
  CurLGrp = 0;
  CurLay = 0;
  CurCol = 1;
  CurLtp = 1;
  CurWid = 0;
  CurMjs = 1;
  CurMjsW = 2.0;
  CurMjsH = 2.0;
  CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();
  IPoints.assign(100, TJwwIndPoint{false, 0.0, 0.0, 0});
  IPointN = 0;
  WidF = false;
  LGrpStat.assign(16, 0);
  LGrpName.assign(16, string());
  LayStat.assign(256, 0);
  LayName.assign(256, string());

  EntN = 0;
  EntNo.clear();
  entitykinds::ForEach([this](auto k) {
    k.Count(*this) = 0;
    k.Array(*this).clear();
  });
  EntSunLine = TJwwEntLine{TJwwEntAttr{0, 0, 0, 1, 1, 0, 0}, 0, 0.0, 0.0, 1.0, 0.0};

  t_MemN = 0;
  detail::CommandBufferWriting::Clear(t_Mem);
  t_PLineN = 0;
  t_PLine.clear();

  aCol = 0;
  aSCol = 0;
  lastSaveLostChars_ = 0;
  lastSaveLostLines_.clear();
  lastNotReemitted_ = 0;
}

void detail::ProgramAccess::PrimeAsHost(TJGdata& g, const TJGdata& handed) {
  g.Jikukaku = handed.Jikukaku;
  g.ZumenFile = handed.ZumenFile;
  g.LGrpScale = handed.LGrpScale;
  g.ZumenXsize = handed.ZumenXsize;
  g.ZumenYsize = handed.ZumenYsize;
  g.Mojisyu = handed.Mojisyu;
  g.RGB = handed.RGB;
  g.Zusun = handed.Zusun;
  g.AreaX1 = handed.AreaX1;
  g.AreaY1 = handed.AreaY1;
  g.AreaX2 = handed.AreaX2;
  g.AreaY2 = handed.AreaY2;
  g.IPoints = handed.IPoints;
  g.IPointN = handed.IPointN;
  g.WidF = handed.WidF;
  g.LGrpStat = handed.LGrpStat;
  g.LGrpName = handed.LGrpName;
  g.LayStat = handed.LayStat;
  g.LayName = handed.LayName;
  // The current attributes are taken: reading leaves them as they are.
  g.w_FlgLGrp = g.w_FlgLay = g.w_FlgCol = g.w_FlgLtp = g.w_FlgWid = g.w_FlgMjs = false;
  g.w_LGrp = g.CurLGrp = handed.CurLGrp;
  g.w_Lay = g.CurLay = handed.CurLay;
  g.w_Col = g.CurCol = handed.CurCol;
  g.w_Ltp = g.CurLtp = handed.CurLtp;
  g.w_Wid = g.CurWid = handed.CurWid;
  g.w_Mjs = g.CurMjs = handed.CurMjs;
  g.w_MjsW = g.CurMjsW = handed.CurMjsW;
  g.w_MjsH = g.CurMjsH = handed.CurMjsH;
  g.w_MjsD = g.CurMjsD = handed.CurMjsD;
  g.w_MjsC = g.CurMjsC = handed.CurMjsC;
  g.CurFont = handed.CurFont;
  if (!g.CurFont.empty()) g.w_Font = g.CurFont;
}

// Releases every array; the counters keep their values, so the object needs
// DataInit before it is used again.
void TJGdata::DataFree() {
  Release(LGrpStat);
  Release(LGrpName);
  Release(LayStat);
  Release(LayName);
  Release(IPoints);
  Release(EntNo);
  entitykinds::ForEach([this](auto k) { Release(k.Array(*this)); });
  detail::CommandBufferWriting::Release(t_Mem);
  Release(t_PLine);
}

}  // namespace jww
