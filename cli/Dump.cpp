#include "cli/Dump.h"

#include <algorithm>
#include <type_traits>

#include "cli/Json.h"
#include "exchange/EntityKinds.h"
#include "exchange/JwwInspection.h"

namespace jww {

namespace cli {

namespace {

void Put(JsonWriter& w, Boolean v) { w.Bool(v); }
void Put(JsonWriter& w, Integer v) { w.Int(v); }
void Put(JsonWriter& w, Double v) { w.Real(v); }
void Put(JsonWriter& w, const string& v) { w.Str(v); }

// Every record kind, declared ahead so that Field finds the nested ones.
void Put(JsonWriter& w, const TJwwMojisyu& m);
void Put(JsonWriter& w, const TJwwIndPoint& p);
void Put(JsonWriter& w, const TJwwPLine& p);
void Put(JsonWriter& w, const TJwwEntNo& e);
void Put(JsonWriter& w, const TJwwEntAttr& a);
void Put(JsonWriter& w, const TJwwEntLine& e);
void Put(JsonWriter& w, const TJwwEntText& e);

template <class T>
void Field(JsonWriter& w, const char* name, const T& v) {
  w.Key(name);
  Put(w, v);
}

void Put(JsonWriter& w, const TJwwMojisyu& m) {
  w.BeginObject();
  Field(w, "MjsW", m.MjsW);
  Field(w, "MjsH", m.MjsH);
  Field(w, "MjsD", m.MjsD);
  Field(w, "MjsC", m.MjsC);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwIndPoint& p) {
  w.BeginObject();
  Field(w, "flg", p.flg);
  Field(w, "x", p.x);
  Field(w, "y", p.y);
  Field(w, "sta", p.sta);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwPLine& p) {
  w.BeginObject();
  Field(w, "x1", p.x1);
  Field(w, "y1", p.y1);
  Field(w, "x2", p.x2);
  Field(w, "y2", p.y2);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntNo& e) {
  w.BeginObject();
  Field(w, "yn", e.yn);
  Field(w, "no", e.no);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntAttr& a) {
  w.BeginObject();
  Field(w, "IPNo", a.IPNo);
  Field(w, "LGrp", a.LGrp);
  Field(w, "Lay", a.Lay);
  Field(w, "Col", a.Col);
  Field(w, "Ltp", a.Ltp);
  Field(w, "Wid", a.Wid);
  Field(w, "Attr", a.Attr);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntLine& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "CrvNo", e.CrvNo);
  Field(w, "x1", e.x1);
  Field(w, "y1", e.y1);
  Field(w, "x2", e.x2);
  Field(w, "y2", e.y2);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntCircle& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "cx", e.cx);
  Field(w, "cy", e.cy);
  Field(w, "cr", e.cr);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntArc& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "cx", e.cx);
  Field(w, "cy", e.cy);
  Field(w, "cr", e.cr);
  Field(w, "sa", e.sa);
  Field(w, "ea", e.ea);
  Field(w, "he", e.he);
  Field(w, "ka", e.ka);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntText& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "no", e.no);
  Field(w, "cc", e.cc);
  Field(w, "cn", e.cn);
  Field(w, "mw", e.mw);
  Field(w, "mh", e.mh);
  Field(w, "md", e.md);
  Field(w, "x1", e.x1);
  Field(w, "y1", e.y1);
  Field(w, "x2", e.x2);
  Field(w, "y2", e.y2);
  Field(w, "fo", e.fo);
  Field(w, "st", e.st);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntPnt& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "px", e.px);
  Field(w, "py", e.py);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntMark& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "px", e.px);
  Field(w, "py", e.py);
  Field(w, "bai", e.bai);
  Field(w, "ang", e.ang);
  Field(w, "cod", e.cod);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntDim& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "lin", e.lin);
  Field(w, "txt", e.txt);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntBlk& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "px", e.px);
  Field(w, "py", e.py);
  Field(w, "nam", e.nam);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntSld2& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "Color", e.Color);
  Field(w, "x1", e.x1);
  Field(w, "y1", e.y1);
  Field(w, "x2", e.x2);
  Field(w, "y2", e.y2);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntSld3& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "Color", e.Color);
  Field(w, "x1", e.x1);
  Field(w, "y1", e.y1);
  Field(w, "x2", e.x2);
  Field(w, "y2", e.y2);
  Field(w, "x3", e.x3);
  Field(w, "y3", e.y3);
  w.EndObject();
}

void Put(JsonWriter& w, const TJwwEntSld4& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "Color", e.Color);
  Field(w, "x1", e.x1);
  Field(w, "y1", e.y1);
  Field(w, "x2", e.x2);
  Field(w, "y2", e.y2);
  Field(w, "x3", e.x3);
  Field(w, "y3", e.y3);
  Field(w, "x4", e.x4);
  Field(w, "y4", e.y4);
  w.EndObject();
}

template <class S>
void PutCircularSolid(JsonWriter& w, const S& e) {
  w.BeginObject();
  Field(w, "att", e.att);
  Field(w, "Color", e.Color);
  Field(w, "cx", e.cx);
  Field(w, "cy", e.cy);
  Field(w, "cr", e.cr);
  Field(w, "he", e.he);
  Field(w, "ka", e.ka);
  Field(w, "sa", e.sa);
  Field(w, "da", e.da);
  if constexpr (std::is_same_v<S, TJwwEntSldC>)
    Field(w, "fl", e.fl);
  else
    Field(w, "ri", e.ri);
  w.EndObject();
}
void Put(JsonWriter& w, const TJwwEntSldC& e) { PutCircularSolid(w, e); }
void Put(JsonWriter& w, const TJwwEntSldD& e) { PutCircularSolid(w, e); }

// Entries first to first + count - 1 of a table; a count beyond the allocation
// is cut to what is there, so that a damaged count cannot read past the end.
template <class C>
void Range(JsonWriter& w, const char* name, const C& c, std::size_t first, long long count) {
  w.Key(name);
  w.BeginArray();
  if (count > 0 && first < c.size()) {
    std::size_t n = std::min(static_cast<std::size_t>(count), c.size() - first);
    for (std::size_t i = first; i < first + n; ++i) Put(w, c[i]);
  }
  w.EndArray();
}

template <class C>
void Whole(JsonWriter& w, const char* name, const C& c) {
  Range(w, name, c, 0, static_cast<long long>(c.size()));
}

}  // namespace

void WriteState(const TJGdata& g, TextSink& out) {
  JsonWriter w(out);
  w.BeginObject();
  detail::Inspection::ForEachAttributeField(g, [&](const char* name, const auto& v) {
    w.Key(name);
    Put(w, v);
  });
  Field(w, "MojiCode", g.MojiCode);
  Field(w, "Jikukaku", g.Jikukaku);
  Field(w, "ZumenFile", g.ZumenFile);
  Whole(w, "LGrpScale", g.LGrpScale);
  Field(w, "ZumenXsize", g.ZumenXsize);
  Field(w, "ZumenYsize", g.ZumenYsize);
  Range(w, "Mojisyu", g.Mojisyu, 1, 10);
  Range(w, "RGB", g.RGB, 1, 356);
  Field(w, "Zusun", g.Zusun);
  Field(w, "AreaX1", g.AreaX1);
  Field(w, "AreaY1", g.AreaY1);
  Field(w, "AreaX2", g.AreaX2);
  Field(w, "AreaY2", g.AreaY2);
  Field(w, "CurLGrp", g.CurLGrp);
  Field(w, "CurLay", g.CurLay);
  Field(w, "CurCol", g.CurCol);
  Field(w, "CurLtp", g.CurLtp);
  Field(w, "CurWid", g.CurWid);
  Field(w, "CurMjs", g.CurMjs);
  Field(w, "CurMjsW", g.CurMjsW);
  Field(w, "CurMjsH", g.CurMjsH);
  Field(w, "CurMjsD", g.CurMjsD);
  Field(w, "CurMjsC", g.CurMjsC);
  Field(w, "CurFont", g.CurFont);
  Whole(w, "IPoints", g.IPoints);
  Field(w, "IPointN", g.IPointN);
  Field(w, "WidF", g.WidF);
  Whole(w, "LGrpStat", g.LGrpStat);
  Whole(w, "LGrpName", g.LGrpName);
  Whole(w, "LayStat", g.LayStat);
  Whole(w, "LayName", g.LayName);
  Field(w, "EntN", g.EntN);
  Range(w, "EntNo", g.EntNo, 0, g.EntN);
  entitykinds::ForEach([&](auto k) {
    const std::string field = std::string("Ent") + k.stem;
    Field(w, (field + "N").c_str(), k.Count(g));
    Range(w, field.c_str(), k.Array(g), 0, k.Count(g));
    // The dimension line being read stands between the lines and the circles.
    if constexpr (k.kKind == kLine) Field(w, "EntSunLine", g.EntSunLine);
  });
  Field(w, "t_MemN", g.t_MemN);
  Range(w, "t_Mem", g.t_Mem, 0, g.t_MemN);
  Field(w, "t_PLineN", g.t_PLineN);
  Range(w, "t_PLine", g.t_PLine, 0, g.t_PLineN);
  Field(w, "aCol", g.aCol);
  Field(w, "aSCol", g.aSCol);
  w.EndObject();
  w.Finish();
}

std::string DumpState(const TJGdata& g) {
  StringSink whole;
  WriteState(g, whole);
  return std::move(whole.text);
}

}  // namespace cli

}  // namespace jww
