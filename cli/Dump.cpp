#include "cli/Dump.h"

#include <algorithm>

#include "cli/Json.h"
#include "src/exchange/EntityKinds.h"
#include "src/exchange/JwwProgramAccess.h"

namespace jww {

namespace cli {

namespace {

// The overload is chosen by the static type of the member, so changing a member's type in the
// library also changes how it appears in the JSON.
void Put(JsonWriter& w, Boolean v) { w.Bool(v); }
void Put(JsonWriter& w, Integer v) { w.Int(v); }
void Put(JsonWriter& w, Double v) { w.Real(v); }
void Put(JsonWriter& w, const string& v) { w.Str(v); }

// Every record, field by field as the records' table names them; declared
// ahead so that Field finds it for the nested ones.
template <jww::DescribedRecord R>
void Put(JsonWriter& w, const R& r);

// A record kind passed to Field needs its Put declared above this template. Kinds that appear only
// as table entries, such as circles, are printed through Range, which stands below their
// definitions.
template <class T>
void Field(JsonWriter& w, const char* name, const T& v) {
  w.Key(name);
  Put(w, v);
}

template <jww::DescribedRecord R>
void Put(JsonWriter& w, const R& r) {
  w.BeginObject();
  jww::ForEachField(r, [&w](const char* name, const auto& v) { Field(w, name, v); });
  w.EndObject();
}

// Entries first to first + count - 1 of a table; a count beyond the allocation
// is cut to what is there, so that a damaged count cannot read past the end.
template <class C>
void Range(JsonWriter& w, const char* name, const C& c, std::size_t first, long long count) {
  // The key and the brackets are written even when no entry follows, so a reader finds an empty
  // array and not a missing key.
  w.Key(name);
  w.BeginArray();
  // A negative count must be turned away before the cast below, which would make it huge, and
  // first must lie inside the table or the subtraction would wrap around.
  if (count > 0 && first < c.size()) {
    // With 5 entries, first = 1 and count = 10 this gives min(10, 4) = 4, so entries 1 to 4 are
    // written.
    std::size_t n = std::min(static_cast<std::size_t>(count), c.size() - first);
    for (std::size_t i = first; i < first + n; ++i) Put(w, c[i]);
  }
  w.EndArray();
}

// For tables that are written at full size, whatever a counter beside them says.
template <class C>
void Whole(JsonWriter& w, const char* name, const C& c) {
  Range(w, name, c, 0, static_cast<long long>(c.size()));
}

}  // namespace

void WriteState(const TJGdata& g, TextSink& out) {
  JsonWriter w(out);
  w.BeginObject();
  detail::ProgramAccess::ForEachAttributeField(g, [&](const char* name, const auto& v) {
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
