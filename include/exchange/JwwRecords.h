// The plain records of the exchange library: text types, indicated points, the
// buffered polyline segment and the entity records of the store. Records are
// plain values; a new one is all zeros and empty texts, and == compares two
// field by field (numbers as numbers: 0 equals -0, NaN nothing). Coordinates,
// sizes and angles are the numbers of the exchange file as the host wrote
// them; codes (colour, line type, width, text type) are the host's own
// numbers. The table after the records names each record's fields once.
#pragma once

#include <type_traits>

#include "support/MyFunc.h"

namespace jww {

struct TJwwMojisyu {  // one of the drawing's ten text types ("hcw", "hch", "hcd", "hcc")
  Double MjsW;        // character width
  Double MjsH;        // character height
  Double MjsD;        // the third size value
  Integer MjsC;       // colour code
  bool operator==(const TJwwMojisyu&) const = default;
};

struct TJwwIndPoint {  // one indicated point ("hp"), a point the user picked
  Boolean flg;         // the entry has been given
  Double x, y;
  Integer sta;  // how it was marked: 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch"
  bool operator==(const TJwwIndPoint&) const = default;
};

struct TJwwPLine {  // one segment of the polyline buffer (S_PLineSet); no entity
  Double x1, y1, x2, y2;
  bool operator==(const TJwwPLine&) const = default;
};

struct TJwwEntAttr {  // the seven attributes every entity carries
  Integer IPNo;       // indicated-point number from an "hhp" line before it, else 0
  Integer LGrp;       // layer group, 0 to 15 when read
  Integer Lay;        // layer within the group, 0 to 15 when read
  Integer Col;        // colour code; for points and marks the point colour, for
                      // texts the text type's colour, for a solid 10 when its
                      // RGB value (Color) counts
  Integer Ltp;        // line-type code
  Integer Wid;        // line width
  Integer Attr;       // attribute flag bits 1, 2, 4, 8, 16 ("z1" to "z5")
  bool operator==(const TJwwEntAttr&) const = default;
};

struct TJwwEntLine {  // a line segment, kind 1
  TJwwEntAttr att;
  Integer CrvNo;          // polyline number: n > 0 for the segments of the
                          // n-th "pl" block read, 0 for a lone segment
  Double x1, y1, x2, y2;  // the two end points
  bool operator==(const TJwwEntLine&) const = default;
};

struct TJwwEntCircle {  // a circle, kind 2
  TJwwEntAttr att;
  Double cx, cy;  // centre
  Double cr;      // radius
  bool operator==(const TJwwEntCircle&) const = default;
};

struct TJwwEntArc {  // an arc, kind 3: the fields of its "ci" line of seven numbers
  TJwwEntAttr att;
  Double cx, cy, cr;  // centre and radius
  Double sa, ea;      // start and end angle, as written: not normalised
  Double he, ka;      // the line's sixth and seventh values, passed on as
                      // they are (S_Arc drops an arc whose he is near zero)
  bool operator==(const TJwwEntArc&) const = default;
};

struct TJwwEntText {  // a text, kind 4 (also the text part of a dimension)
  TJwwEntAttr att;    // att.Col is the text's colour
  Integer no;         // text kind 0 to 9, from the key ("ch" 0, "cv" 1, ... "c2" 9)
  Integer cc;         // Mbs code 0 to 8 ("cc" lines)
  Integer cn;         // text type: 1 to 10 one of Mojisyu, otherwise a free size
  Double mw, mh, md;  // character width, height and third size value in force
  Double x1, y1;      // where the text starts
  Double x2, y2;      // its direction as a vector (not a second point)
  string fo;          // font name
  string st;          // the text, blanks kept
  bool operator==(const TJwwEntText&) const = default;
};

struct TJwwEntPnt {  // a point, kind 5; att.Col is the point colour ("pn")
  TJwwEntAttr att;
  Double px, py;
  bool operator==(const TJwwEntPnt&) const = default;
};

struct TJwwEntMark {  // a mark, kind 6: a point with a size, an angle and a shape
  TJwwEntAttr att;    // att.Col is the point colour ("pn")
  Double px, py;
  Double bai;   // size factor
  Double ang;   // angle
  Integer cod;  // mark code; the write commands take -7 to 11
  bool operator==(const TJwwEntMark&) const = default;
};

struct TJwwEntDim {  // a dimension, kind 7: a line with its measure as text
  TJwwEntAttr att;   // layer group, layer and flags of the dimension
  TJwwEntLine lin;   // the dimension line; its att gives colour, line type, width
  TJwwEntText txt;   // the text, kind 2 ("cs"); its att.Col is the text's colour
  bool operator==(const TJwwEntDim&) const = default;
};

struct TJwwEntBlk {  // a block insertion, kind 8: read, never written back
  TJwwEntAttr att;
  Double px, py;  // insertion point
  string nam;     // block name
  bool operator==(const TJwwEntBlk&) const = default;
};

struct TJwwEntSld2 {  // a solid of two points, kind 9
  TJwwEntAttr att;
  Integer Color;  // RGB value, which counts when att.Col is 10
  Double x1, y1, x2, y2;
  bool operator==(const TJwwEntSld2&) const = default;
};

struct TJwwEntSld3 {  // a solid of three points, kind 10
  TJwwEntAttr att;
  Integer Color;  // as in TJwwEntSld2
  Double x1, y1, x2, y2, x3, y3;
  bool operator==(const TJwwEntSld3&) const = default;
};

struct TJwwEntSld4 {  // a solid of four points, kind 11
  TJwwEntAttr att;
  Integer Color;  // as in TJwwEntSld2
  Double x1, y1, x2, y2, x3, y3, x4, y4;
  bool operator==(const TJwwEntSld4&) const = default;
};

struct TJwwEntSldC {  // a circular solid, kinds 12 ("sc") and 13 ("se")
  TJwwEntAttr att;
  Integer Color;          // as in TJwwEntSld2
  Double cx, cy, cr;      // centre and radius
  Double he, ka, sa, da;  // the line's fourth to seventh values, as written
  Integer fl;             // the integer of its last field (the write
                          // commands take 100, 5, 0, -1 for kind 12 and
                          // 100, 0 for kind 13)
  bool operator==(const TJwwEntSldC&) const = default;
};

struct TJwwEntSldD {  // a circular solid with an inner radius, kinds 14 ("so") and 15 ("sg")
  TJwwEntAttr att;
  Integer Color;  // as in TJwwEntSld2
  Double cx, cy, cr;
  Double he, ka, sa, da;  // as in TJwwEntSldC
  Double ri;              // inner radius
  bool operator==(const TJwwEntSldD&) const = default;
};

struct TJwwEntNo {  // one entry of the drawing-order list EntNo
  Integer yn;       // kind 1 to 15 (EntKind)
  Integer no;       // index in the array of that kind, from 0
  bool operator==(const TJwwEntNo&) const = default;
};

// ---- Every record's fields, each named once, in declared order, for code that
// treats every field alike: the exchange program's dump, the Python module's
// records, columns and stubs, comparisons of whole stores.

// RecordFields<R>::kName is the record's name, and RecordFields<R>::ForEach(f)
// calls f(name, &R::field) for every field of R.
template <class R>
struct RecordFields;

// A record described here.
template <class R>
concept DescribedRecord = requires {
  RecordFields<R>::kName;
};

// Calls f(name, r.field) for every field of r (a record or a const one), in
// declared order.
template <class R, class F>
requires DescribedRecord<std::remove_const_t<R>>
constexpr void ForEachField(R& r, F&& f) {
  RecordFields<std::remove_const_t<R>>::ForEach(
      [&](const char* name, auto member) { f(name, r.*member); });
}

#define JWW_FIELD(name) f(#name, &Record::name)
#define JWW_RECORD_FIELDS(R, ...)            \
  template <>                                \
  struct RecordFields<R> {                  \
    using Record = R;                        \
    static constexpr const char* kName = #R; \
    template <class F>                       \
    static constexpr void ForEach(F&& f) {   \
      __VA_ARGS__;                           \
    }                                        \
  };
JWW_RECORD_FIELDS(TJwwMojisyu, JWW_FIELD(MjsW); JWW_FIELD(MjsH); JWW_FIELD(MjsD); JWW_FIELD(MjsC))
JWW_RECORD_FIELDS(TJwwIndPoint, JWW_FIELD(flg); JWW_FIELD(x); JWW_FIELD(y); JWW_FIELD(sta))
JWW_RECORD_FIELDS(TJwwPLine, JWW_FIELD(x1); JWW_FIELD(y1); JWW_FIELD(x2); JWW_FIELD(y2))
JWW_RECORD_FIELDS(TJwwEntAttr, JWW_FIELD(IPNo); JWW_FIELD(LGrp); JWW_FIELD(Lay); JWW_FIELD(Col);
                  JWW_FIELD(Ltp); JWW_FIELD(Wid); JWW_FIELD(Attr))
JWW_RECORD_FIELDS(TJwwEntLine, JWW_FIELD(att); JWW_FIELD(CrvNo); JWW_FIELD(x1); JWW_FIELD(y1);
                  JWW_FIELD(x2); JWW_FIELD(y2))
JWW_RECORD_FIELDS(TJwwEntCircle, JWW_FIELD(att); JWW_FIELD(cx); JWW_FIELD(cy); JWW_FIELD(cr))
JWW_RECORD_FIELDS(TJwwEntArc, JWW_FIELD(att); JWW_FIELD(cx); JWW_FIELD(cy); JWW_FIELD(cr);
                  JWW_FIELD(sa); JWW_FIELD(ea); JWW_FIELD(he); JWW_FIELD(ka))
JWW_RECORD_FIELDS(TJwwEntText, JWW_FIELD(att); JWW_FIELD(no); JWW_FIELD(cc); JWW_FIELD(cn);
                  JWW_FIELD(mw); JWW_FIELD(mh); JWW_FIELD(md); JWW_FIELD(x1); JWW_FIELD(y1);
                  JWW_FIELD(x2); JWW_FIELD(y2); JWW_FIELD(fo); JWW_FIELD(st))
JWW_RECORD_FIELDS(TJwwEntPnt, JWW_FIELD(att); JWW_FIELD(px); JWW_FIELD(py))
JWW_RECORD_FIELDS(TJwwEntMark, JWW_FIELD(att); JWW_FIELD(px); JWW_FIELD(py); JWW_FIELD(bai);
                  JWW_FIELD(ang); JWW_FIELD(cod))
JWW_RECORD_FIELDS(TJwwEntDim, JWW_FIELD(att); JWW_FIELD(lin); JWW_FIELD(txt))
JWW_RECORD_FIELDS(TJwwEntBlk, JWW_FIELD(att); JWW_FIELD(px); JWW_FIELD(py); JWW_FIELD(nam))
JWW_RECORD_FIELDS(TJwwEntSld2, JWW_FIELD(att); JWW_FIELD(Color); JWW_FIELD(x1); JWW_FIELD(y1);
                  JWW_FIELD(x2); JWW_FIELD(y2))
JWW_RECORD_FIELDS(TJwwEntSld3, JWW_FIELD(att); JWW_FIELD(Color); JWW_FIELD(x1); JWW_FIELD(y1);
                  JWW_FIELD(x2); JWW_FIELD(y2); JWW_FIELD(x3); JWW_FIELD(y3))
JWW_RECORD_FIELDS(TJwwEntSld4, JWW_FIELD(att); JWW_FIELD(Color); JWW_FIELD(x1); JWW_FIELD(y1);
                  JWW_FIELD(x2); JWW_FIELD(y2); JWW_FIELD(x3); JWW_FIELD(y3); JWW_FIELD(x4);
                  JWW_FIELD(y4))
JWW_RECORD_FIELDS(TJwwEntSldC, JWW_FIELD(att); JWW_FIELD(Color); JWW_FIELD(cx); JWW_FIELD(cy);
                  JWW_FIELD(cr); JWW_FIELD(he); JWW_FIELD(ka); JWW_FIELD(sa); JWW_FIELD(da);
                  JWW_FIELD(fl))
JWW_RECORD_FIELDS(TJwwEntSldD, JWW_FIELD(att); JWW_FIELD(Color); JWW_FIELD(cx); JWW_FIELD(cy);
                  JWW_FIELD(cr); JWW_FIELD(he); JWW_FIELD(ka); JWW_FIELD(sa); JWW_FIELD(da);
                  JWW_FIELD(ri))
JWW_RECORD_FIELDS(TJwwEntNo, JWW_FIELD(yn); JWW_FIELD(no))
#undef JWW_RECORD_FIELDS
#undef JWW_FIELD

// Entity kinds, the values of TJwwEntNo::yn.
enum EntKind : Integer {
  kLine = 1,     // EntLine
  kCircle = 2,   // EntCirc
  kArc = 3,      // EntArc
  kText = 4,     // EntText
  kPoint = 5,    // EntPnt
  kMark = 6,     // EntMark
  kDim = 7,      // EntDim
  kBlock = 8,    // EntBlk
  kSolid2 = 9,   // EntSld2
  kSolid3 = 10,  // EntSld3
  kSolid4 = 11,  // EntSld4
  kSolidC = 12,  // EntSldC
  kSolidE = 13,  // EntSldE
  kSolidO = 14,  // EntSldO
  kSolidG = 15,  // EntSldG
};

}  // namespace jww

// The records under the names of the host's interface.
using jww::TJwwEntArc;
using jww::TJwwEntAttr;
using jww::TJwwEntBlk;
using jww::TJwwEntCircle;
using jww::TJwwEntDim;
using jww::TJwwEntLine;
using jww::TJwwEntMark;
using jww::TJwwEntNo;
using jww::TJwwEntPnt;
using jww::TJwwEntSld2;
using jww::TJwwEntSld3;
using jww::TJwwEntSld4;
using jww::TJwwEntSldC;
using jww::TJwwEntSldD;
using jww::TJwwEntText;
using jww::TJwwIndPoint;
using jww::TJwwMojisyu;
using jww::TJwwPLine;
