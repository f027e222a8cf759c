// The plain records of the exchange library: text types, indicated points, the
// entity records of the store and the buffered polyline segment.
#pragma once

#include "support/MyFunc.h"

struct TJwwMojisyu {  // one of the drawing's ten text types
  Double MjsW;
  Double MjsH;
  Double MjsD;
  Integer MjsC;
};

struct TJwwIndPoint {  // one indicated point ("hp")
  Boolean flg;
  Double x;
  Double y;
  Integer sta;  // 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

struct TJwwPLine {  // one segment of the polyline buffer; no entity
  Double x1, y1, x2, y2;
};

struct TJwwEntAttr {  // the seven attributes every entity carries
  Integer IPNo;
  Integer LGrp;
  Integer Lay;
  Integer Col;
  Integer Ltp;
  Integer Wid;
  Integer Attr;
};

struct TJwwEntLine {
  TJwwEntAttr att;
  Integer CrvNo;  // polyline number, 0 for a lone segment
  Double x1, y1, x2, y2;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  Double cx, cy, cr;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  Double cx, cy, cr;
  Double sa, ea;
  Double he, ka;
};

struct TJwwEntText {
  TJwwEntAttr att;
  Integer no;  // text kind 0 to 9, from the key
  Integer cc;  // Mbs code 0 to 8
  Integer cn;  // text type
  Double mw, mh, md;
  Double x1, y1;
  Double x2, y2;  // the direction as a vector
  string fo;
  string st;
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  Double px, py;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  Double px, py;
  Double bai;
  Double ang;
  Integer cod;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  Double px, py;
  string nam;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  Integer Color;  // RGB value; counts when att.Col is 10
  Double x1, y1, x2, y2;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  Integer Color;
  Double x1, y1, x2, y2, x3, y3;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  Integer Color;
  Double x1, y1, x2, y2, x3, y3, x4, y4;
};

struct TJwwEntSldC {  // circular solid, kinds 12 and 13
  TJwwEntAttr att;
  Integer Color;
  Double cx, cy, cr;
  Double he, ka, sa, da;
  Integer fl;
};

struct TJwwEntSldD {  // circular solid with an inner radius, kinds 14 and 15
  TJwwEntAttr att;
  Integer Color;
  Double cx, cy, cr;
  Double he, ka, sa, da;
  Double ri;
};

struct TJwwEntNo {  // one entry of the drawing-order list
  Integer yn;  // kind 1 to 15
  Integer no;  // index in the array of that kind
};

// Entity kinds, the values of TJwwEntNo::yn.
enum EntKind : Integer {
  kLine = 1,
  kCircle = 2,
  kArc = 3,
  kText = 4,
  kPoint = 5,
  kMark = 6,
  kDim = 7,
  kBlock = 8,
  kSolid2 = 9,
  kSolid3 = 10,
  kSolid4 = 11,
  kSolidC = 12,
  kSolidE = 13,
  kSolidO = 14,
  kSolidG = 15,
};
