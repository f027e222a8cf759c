// Unit JwwGaibu: TJGdata, the one object through which a tool talks to the host.
// It reads the exchange file, holds the drawing state and the entity store, turns
// commands into command lines, re-emits loaded entities, builds entities in memory
// and writes the exchange file back. Nothing here throws or reports errors.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "exchange/CommandBuffer.h"
#include "exchange/JwwExport.h"
#include "exchange/JwwRecords.h"
#include "platform/LargeBlocks.h"
#include "support/MyFunc.h"

// The arrays that grow with the drawing: the entity store, the drawing order and
// the command buffer. They index and size like any std::vector.
template <class T>
using LargeArray = std::vector<T, platform::LargeBlockAllocator<T>>;

// Every dynamic array with a count grows in blocks of 1000: when the count becomes
// 1, 1001, 2001, ... the array is resized to count + 999 slots, new slots zeroed.
template <class T, class Alloc>
inline void GrowForCount(std::vector<T, Alloc>& a, Integer count) {
  if (count % 1000 == 1) a.resize(static_cast<std::size_t>(count) + 999);
}

class JWW_API TJGdata {
 public:
  TJGdata();           // Create
  virtual ~TJGdata();  // Destroy
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

 private:
  // Attribute state: the reader's attributes for the next entity, then (after
  // S_Init) the last value each command sent with its force flag, and the
  // builders' current attributes.
  Boolean w_FlgLGrp, w_FlgLay, w_FlgCol, w_FlgLtp, w_FlgWid, w_FlgMjs, w_FlgMbs, w_FlgFont,
      w_FlgPCol, w_FlgSCol;
  Integer w_IPNo;
  Integer w_LGrp;
  Integer w_Lay;
  Integer w_Col;
  Integer w_Ltp;
  Integer w_Wid;
  Integer w_Mjs;
  Double w_MjsW, w_MjsH, w_MjsD;
  Integer w_MjsC;
  Integer w_Mbs;
  string w_Font;
  Integer w_Attr;
  Integer w_CrvNo;
  Boolean w_CrvFl;
  Boolean w_DimFl;
  Integer w_PtCol;
  Integer w_SlCol;

 public:
  // Header state.
  Boolean MojiCode;
  Double Jikukaku;
  string ZumenFile;
  std::array<Double, 16> LGrpScale;
  Double ZumenXsize, ZumenYsize;
  std::array<TJwwMojisyu, 11> Mojisyu;  // types 1 to 10; entry 0 is unused
  std::array<Integer, 357> RGB;         // 1 to 356; entry 0 is unused
  Boolean Zusun;
  Double AreaX1, AreaY1, AreaX2, AreaY2;
  Integer CurLGrp, CurLay;
  Integer CurCol, CurLtp, CurWid;
  Integer CurMjs;
  Double CurMjsW, CurMjsH, CurMjsD;
  Integer CurMjsC;
  string CurFont;
  std::vector<TJwwIndPoint> IPoints;  // 100 entries
  Integer IPointN;
  Boolean WidF;
  std::vector<Integer> LGrpStat;  // 16
  std::vector<string> LGrpName;   // 16
  std::vector<Integer> LayStat;   // 256, index group * 16 + layer
  std::vector<string> LayName;    // 256

  // The entity store: the drawing-order list, then one array per kind. A vector's
  // size is the allocated slot count of the growth rule; the count says how many
  // are in use.
  Integer EntN;
  LargeArray<TJwwEntNo> EntNo;
  Integer EntLineN;
  LargeArray<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;  // the dimension line being read
  Integer EntCircN;
  LargeArray<TJwwEntCircle> EntCirc;
  Integer EntArcN;
  LargeArray<TJwwEntArc> EntArc;
  Integer EntTextN;
  LargeArray<TJwwEntText> EntText;
  Integer EntPntN;
  LargeArray<TJwwEntPnt> EntPnt;
  Integer EntMarkN;
  LargeArray<TJwwEntMark> EntMark;
  Integer EntDimN;
  LargeArray<TJwwEntDim> EntDim;
  Integer EntBlkN;
  LargeArray<TJwwEntBlk> EntBlk;
  Integer EntSld2N;
  LargeArray<TJwwEntSld2> EntSld2;
  Integer EntSld3N;
  LargeArray<TJwwEntSld3> EntSld3;
  Integer EntSld4N;
  LargeArray<TJwwEntSld4> EntSld4;
  Integer EntSldCN;
  LargeArray<TJwwEntSldC> EntSldC;
  Integer EntSldEN;
  LargeArray<TJwwEntSldC> EntSldE;
  Integer EntSldON;
  LargeArray<TJwwEntSldD> EntSldO;
  Integer EntSldGN;
  LargeArray<TJwwEntSldD> EntSldG;

  // The command buffer (size = allocated slots; read-only entries) and the
  // polyline buffer.
  Integer t_MemN;
  CommandBuffer t_Mem;
  Integer t_PLineN;
  std::vector<TJwwPLine> t_PLine;

  // RGB values of the builders' current colour and solid colour.
  Integer aCol, aSCol;

  // The records in use, for a range-for and std algorithms: the first EntN
  // entries of EntNo, the first EntLineN records of EntLine, and so on; the
  // first t_MemN lines of the command buffer. A count outside 0 and the
  // array's size is taken as the nearest of the two. Valid until the array
  // next grows.
  std::span<TJwwEntNo> Order() { return Counted(EntNo, EntN); }
  std::span<const TJwwEntNo> Order() const { return Counted(EntNo, EntN); }
  std::span<TJwwEntLine> Lines() { return Counted(EntLine, EntLineN); }
  std::span<const TJwwEntLine> Lines() const { return Counted(EntLine, EntLineN); }
  std::span<TJwwEntCircle> Circles() { return Counted(EntCirc, EntCircN); }
  std::span<const TJwwEntCircle> Circles() const { return Counted(EntCirc, EntCircN); }
  std::span<TJwwEntArc> Arcs() { return Counted(EntArc, EntArcN); }
  std::span<const TJwwEntArc> Arcs() const { return Counted(EntArc, EntArcN); }
  std::span<TJwwEntText> Texts() { return Counted(EntText, EntTextN); }
  std::span<const TJwwEntText> Texts() const { return Counted(EntText, EntTextN); }
  std::span<TJwwEntPnt> Points() { return Counted(EntPnt, EntPntN); }
  std::span<const TJwwEntPnt> Points() const { return Counted(EntPnt, EntPntN); }
  std::span<TJwwEntMark> Marks() { return Counted(EntMark, EntMarkN); }
  std::span<const TJwwEntMark> Marks() const { return Counted(EntMark, EntMarkN); }
  std::span<TJwwEntDim> Dims() { return Counted(EntDim, EntDimN); }
  std::span<const TJwwEntDim> Dims() const { return Counted(EntDim, EntDimN); }
  std::span<TJwwEntBlk> Blocks() { return Counted(EntBlk, EntBlkN); }
  std::span<const TJwwEntBlk> Blocks() const { return Counted(EntBlk, EntBlkN); }
  std::span<TJwwEntSld2> Solids2() { return Counted(EntSld2, EntSld2N); }
  std::span<const TJwwEntSld2> Solids2() const { return Counted(EntSld2, EntSld2N); }
  std::span<TJwwEntSld3> Solids3() { return Counted(EntSld3, EntSld3N); }
  std::span<const TJwwEntSld3> Solids3() const { return Counted(EntSld3, EntSld3N); }
  std::span<TJwwEntSld4> Solids4() { return Counted(EntSld4, EntSld4N); }
  std::span<const TJwwEntSld4> Solids4() const { return Counted(EntSld4, EntSld4N); }
  std::span<TJwwEntSldC> SolidsC() { return Counted(EntSldC, EntSldCN); }
  std::span<const TJwwEntSldC> SolidsC() const { return Counted(EntSldC, EntSldCN); }
  std::span<TJwwEntSldC> SolidsE() { return Counted(EntSldE, EntSldEN); }
  std::span<const TJwwEntSldC> SolidsE() const { return Counted(EntSldE, EntSldEN); }
  std::span<TJwwEntSldD> SolidsO() { return Counted(EntSldO, EntSldON); }
  std::span<const TJwwEntSldD> SolidsO() const { return Counted(EntSldO, EntSldON); }
  std::span<TJwwEntSldD> SolidsG() { return Counted(EntSldG, EntSldGN); }
  std::span<const TJwwEntSldD> SolidsG() const { return Counted(EntSldG, EntSldGN); }
  // The command lines are read as strings and cannot be changed in place.
  CommandBuffer::Slots Commands() const {
    return t_Mem.First(t_MemN < 0 ? 0 : static_cast<std::size_t>(t_MemN));
  }

  // Life cycle and reading.
  void DataInit();
  void DataFree();
  // Reads the exchange file fn into the object, adding to what it holds. True
  // when the file was found, read and decoded and all its lines handed to the
  // reader; false when it is missing or cannot be read or decoded, the object
  // then holding what was read before the failure.
  Boolean OpenTempFile(const string& fn);

  // Command stream and writing.
  void S_Init();
  void SendMem(const string& s);
  void S_Comment(const string& s);
  void S_Area();
  void S_LGrp(Integer lgrp);
  void S_Lay(Integer lay);
  void S_Col(Integer col, Integer mode);
  void S_Ltp(Integer ltp, Integer mode);
  void S_Wid(Integer wid);
  void S_Line(Double x1, Double y1, Double x2, Double y2);
  void StopJwwGaibu();
  Boolean SaveTempFile(const string& fn);

  void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

  // Text, point-colour, solid-colour and attribute-flag commands.
  void S_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col, Integer mode);
  void S_Mbs(Integer mbs);
  void S_Font(const string& fnt);
  void S_PCol(Integer col, Integer mode);
  void S_SCol(Integer col);
  void S_SColRGB(Integer r, Integer g, Integer b);
  void S_Attr(Integer att);
  void S_Attr(Boolean at1, Boolean at2, Boolean at3, Boolean at4, Boolean at5);
  void S_Attr(Integer at1, Integer at2, Integer at3, Integer at4, Integer at5);

  // Polyline, point, mark, circle and arc commands.
  void S_PLineStart();
  void S_PLineEnd();
  void S_PLineReset();
  void S_PLineSet(Double px1, Double py1, Double px2, Double py2);
  void S_PLine();
  void S_Ten(Double x, Double y);
  void S_Mark(Double x, Double y, Double bai, Double ang, Integer cod);
  void S_Circle(Double x, Double y, Double r);
  void S_Arc(Double x, Double y, Double r, Double sa, Double ea, Double h, Double ka);

  // Text and dimension commands.
  void S_Text(Integer no, Double x1, Double y1, Double x2, Double y2, const string& m);
  void S_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1, Double tx2,
             Double ty2, const string& m);

  // Solid fill commands.
  void S_Solid2(Double x1, Double y1, Double x2, Double y2);
  void S_Solid3(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3);
  void S_Solid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3, Double x4,
                Double y4);
  void S_SolidC(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                Integer cod);
  void S_SolidD(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                Integer cod);
  void S_SolidO(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da, Double ri);
  void S_SolidG(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da, Double ri);

  // In-memory entity builders: attribute setters, then adders.
  void A_LGrp(Integer lgrp);
  void A_Lay(Integer lay);
  void A_Col(Integer col, Integer mode);
  void A_Ltp(Integer ltp, Integer mode);
  void A_Wid(Integer wid);
  void A_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col, Integer mode);
  void A_Mbs(Integer mbs);
  void A_Font(const string& fnt);
  void A_PCol(Integer col, Integer mode);
  void A_SCol(Integer col);
  void A_SColRGB(Integer r, Integer g, Integer b);
  void A_Attr(Integer att);
  void A_Line(Double ax1, Double ay1, Double ax2, Double ay2);
  void A_Circle(Double ax, Double ay, Double ar);
  void A_Arc(Double ax, Double ay, Double ar, Double asa, Double aea, Double ah, Double aka);
  void A_Text(Integer ano, Double ax1, Double ay1, Double ax2, Double ay2, const string& am);
  void A_Ten(Double ax, Double ay);
  void A_Mark(Double ax, Double ay, Double abai, Double aang, Integer acod);
  void A_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1, Double tx2,
             Double ty2, const string& m);
  void A_Solid2(Double ax1, Double ay1, Double ax2, Double ay2);
  void A_Solid3(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3, Double ay3);
  void A_Solid4(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3, Double ay3, Double ax4,
                Double ay4);
  void A_SolidC(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa, Double ada,
                Integer acod);
  void A_SolidD(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa, Double ada,
                Integer acod);
  void A_SolidO(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa, Double ada,
                Double ari);
  void A_SolidG(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa, Double ada,
                Double ari);

  // Re-emitting the loaded entities.
  void S_EntAll(Integer a1, Integer a2, Integer a3, Integer a4, Integer a5, Integer a6, Integer a7,
                Integer a8);
  void S_EntAllp(Integer a1, Integer a2, Integer a3, Integer a4, Integer a5, Integer a6, Integer a7,
                 Integer a8);

 private:
  void ReadTempLine(std::u16string_view line);
  Integer ConvCol(Integer col);
  Integer ConvLtp(Integer ltp);
  void AddEntNo(Integer yn, Integer no);
  void SetEntAttr(TJwwEntAttr& a);
  // Adding one entity, for the reader and the builders alike: the drawing-order
  // entry, the grown array and the new record stamped with the current attributes.
  template <class T>
  T& AddEntity(EntKind kind, Integer& count, LargeArray<T>& a);
  // A text record's fields after its attributes, from the current text settings.
  // A text type outside 0..10 stands for the host's current one, and for its free
  // size and colour when that is a free size (S_Mjs and A_Mjs alike).
  void TakeHostTextType(Integer& mjs, Double& mw, Double& mh, Double& md, Integer& col) const;
  // Solids with the current solid colour, for the reader and the builders alike;
  // each caller has already applied its own corner rules.
  void AddSolid2(Double x1, Double y1, Double x2, Double y2);
  void AddSolid3(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3);
  void AddSolid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3, Double x4,
                 Double y4);
  template <class T>
  T& AddCircularSolid(EntKind kind, Integer& count, LargeArray<T>& a, Double cx, Double cy,
                      Double cr, Double he, Double ka, Double sa, Double da);
  void FillTextRecord(TJwwEntText& t, Integer no, Double x1, Double y1, Double x2, Double y2,
                      string st) const;
  Integer ColRGB(Integer code);

  void S_EntLine(Integer i, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5);
  void S_EntLinep(Integer i, Integer p, Integer& c, Integer a1, Integer a2, Integer a3, Integer a4,
                  Integer a5);
  void S_EntCirc(Integer i, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5);
  void S_EntArc(Integer i, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5);
  void S_EntText(Integer i, Integer a1, Integer a2, Integer a6, Integer a7);
  void S_EntPnt(Integer i, Integer a1, Integer a2, Integer a3, Integer a5);
  void S_EntMark(Integer i, Integer a1, Integer a2, Integer a3, Integer a5);
  void S_EntDim(Integer i, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5, Integer a6,
                Integer a7);
  void S_EntSld2(Integer i, Integer a1, Integer a2, Integer a3, Integer a5, Integer a8);
  void S_EntSld3(Integer i, Integer a1, Integer a2, Integer a3, Integer a8);
  void S_EntSld4(Integer i, Integer a1, Integer a2, Integer a3, Integer a8);
  void S_EntSldC(Integer i, Integer a1, Integer a2, Integer a3, Integer a8);
  void S_EntSldE(Integer i, Integer a1, Integer a2, Integer a3, Integer a5, Integer a8);
  void S_EntSldO(Integer i, Integer a1, Integer a2, Integer a3, Integer a8);
  void S_EntSldG(Integer i, Integer a1, Integer a2, Integer a3, Integer a8);

  // Helpers of each concern, defined beside its operations; nested so that they
  // reach the private state without widening the public interface.
  struct Reading;
  struct Emitting;

  template <class T, class Alloc>
  static std::span<T> Counted(std::vector<T, Alloc>& a, Integer n) {
    return {a.data(), n < 0 ? 0 : std::min(static_cast<std::size_t>(n), a.size())};
  }
  template <class T, class Alloc>
  static std::span<const T> Counted(const std::vector<T, Alloc>& a, Integer n) {
    return {a.data(), n < 0 ? 0 : std::min(static_cast<std::size_t>(n), a.size())};
  }

  // Read-only and test access to the private state (dump, tests, fuzzing).
  friend struct TJGdataProbe;
};

template <class T>
T& TJGdata::AddEntity(EntKind kind, Integer& count, LargeArray<T>& a) {
  AddEntNo(kind, count);  // the entry names the index the record is about to take
  // The array grows before the count is raised, so a failed growth leaves the
  // two in step.
  const Integer c = count + 1;
  GrowForCount(a, c);
  if (a.size() < static_cast<std::size_t>(c)) a.resize(static_cast<std::size_t>(c));
  count = c;
  T& r = a[static_cast<std::size_t>(c) - 1];
  SetEntAttr(r.att);
  return r;
}

template <class T>
T& TJGdata::AddCircularSolid(EntKind kind, Integer& count, LargeArray<T>& a, Double cx, Double cy,
                             Double cr, Double he, Double ka, Double sa, Double da) {
  T& e = AddEntity(kind, count, a);
  e.Color = w_SlCol;
  e.cx = cx;
  e.cy = cy;
  e.cr = cr;
  e.he = he;
  e.ka = ka;
  e.sa = sa;
  e.da = da;
  return e;
}
