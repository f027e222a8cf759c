// The module jwwgaibu._jwwgaibu: TJGdata with every public field and operation
// under its own name and argument names, the records, the arrays as sequences,
// and the drawing order as (kind, record) pairs. The package jwwgaibu adds the
// Python habits around it (exchange(), program_dir()).
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwRun.h"
#include "Docs.h"
#include "Records.h"
#include "Sequences.h"
#include "Text.h"
#include "Extents.h"
#include "Transform.h"
#include "Values.h"
#include "python/EntityKinds.h"
#include "python/Operations.h"

namespace jww {

namespace py = pybind11;
using namespace py::literals;

namespace pyjww {

namespace {

// TJGdata as Python holds it: DataFree releases the arrays, and every later use
// of the object before DataInit would reach past them, so it is refused here.
struct PyJGdata : TJGdata {
  // False from construction, so operations are allowed before DataInit is first called; the
  // DataFree binding sets it and the DataInit binding clears it.
  bool released = false;
};

void CheckLive(const PyJGdata& g) {
  if (g.released)
    throw py::value_error("DataFree has released this TJGdata's arrays: call DataInit first");
}

// An operation of TJGdata as a function of the Python object, refused after DataFree.
template <auto Fn>
struct Guarded;
// Takes the return and argument types from the member pointer itself, so pybind11 converts
// arguments by the C++ signature. Fn must name one function: an overloaded member is cast to one
// signature first, as AddTextCommands does for S_Attr.
template <class R, class... A, R (TJGdata::*Fn)(A...)>
struct Guarded<Fn> {
  static R Call(PyJGdata& g, A... a) {
    CheckLive(g);
    return (g.*Fn)(a...);
  }
};

// A record argument passed by reference, such as CopyEntAttr's target.
struct AttrRef {
  // Points into the storage behind the Python argument and owns nothing.
  TJwwEntAttr* p;
};

// A file name as a str or any os.PathLike (pathlib.Path; bytes as os.fsdecode
// takes them).
struct PathText {
  string text;
};

}  // namespace

}  // namespace pyjww

}  // namespace jww

namespace pybind11::detail {

template <>
struct type_caster<jww::pyjww::AttrRef> {
  PYBIND11_TYPE_CASTER(jww::pyjww::AttrRef, const_name("TJwwEntAttr"));
  bool load(handle src, bool) {
    if (!jww::pyjww::IsRecord(src.ptr(), jww::pyjww::SpecOf<TJwwEntAttr>())) return false;
    value.p = static_cast<TJwwEntAttr*>(jww::pyjww::RecordPtr(src.ptr()));
    if (!value.p) throw error_already_set();
    return true;
  }
  static handle cast(jww::pyjww::AttrRef, return_value_policy, handle) = delete;
};

template <>
struct type_caster<jww::pyjww::PathText> {
  PYBIND11_TYPE_CASTER(jww::pyjww::PathText, const_name("str | os.PathLike"));
  bool load(handle src, bool) {
    if (jww::pyjww::StrToText(src.ptr(), value.text)) return true;
    PyObject* path = PyOS_FSPath(src.ptr());
    if (!path) {
      PyErr_Clear();
      return false;
    }
    PyObject* name = PyBytes_Check(path) ? PyUnicode_DecodeFSDefaultAndSize(
                                               PyBytes_AS_STRING(path), PyBytes_GET_SIZE(path))
                                         : Py_NewRef(path);
    Py_DECREF(path);
    if (!name) throw error_already_set();
    const bool ok = jww::pyjww::StrToText(name, value.text);
    Py_DECREF(name);
    return ok;
  }
  static handle cast(jww::pyjww::PathText, return_value_policy, handle) = delete;
};

}  // namespace pybind11::detail

namespace jww {

namespace pyjww {

namespace {

using Class = py::class_<PyJGdata>;

// The last file operation's failure as the OSError Python raises for it; its
// errno picks the subclass, as for the interpreter's own file errors.
py::object FailureAsError(const PyJGdata& g) {
  const jww::FileFailure& f = g.LastFileFailure();
  if (f.fault == jww::FileFault::None) return py::none();
  const py::object code = f.code ? py::object(py::int_(f.code)) : py::object(py::none());
  py::object error = py::reinterpret_borrow<py::object>(PyExc_OSError)(code, f.message, f.file);
  error.attr("fault") = py::str(jww::FileFaultWords(f.fault));
  return error;
}

// The Python object of g, which views into g keep alive.
py::object Owner(PyJGdata& g) { return py::cast(&g, py::return_value_policy::reference); }

// A new reference from the C interface as an object; its error as an exception.
py::object Steal(PyObject* o) {
  if (!o) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(o);
}

template <auto Member>
void Field(Class& c, const char* name, const char* doc) {
  const std::string what = std::string("TJGdata.") + name;
  c.def_property(
      name, [](const PyJGdata& g) { return g.*Member; },
      [what](PyJGdata& g, py::handle v) {
        if (!FromPython(v.ptr(), g.*Member, what.c_str())) throw py::error_already_set();
      },
      doc);
}

// A field or an operation under its own name, with its contract from the header.
#define FIELD(name) Field<&TJGdata::name>(c, #name, Doc("TJGdata", #name))
#define OP(name, ...) \
  c.def(#name, &Guarded<&TJGdata::name>::Call, __VA_ARGS__ __VA_OPT__(, ) Doc("TJGdata", #name))
// A count: how many records of its array are in use, which len() of the array
// gives. Set by hand it must lie within the array's slots: a count outside them
// would have the library grow or index the array by a number it never made.
template <auto Count, auto Array>
void CountField(Class& c, const char* name, const char* array) {
  const std::string what = std::string("TJGdata.") + name;
  const std::string doc = std::string("The number of records in use in ") + array + ": len(" +
                          array + "). Setting it to a value below 0 or beyond the array's " +
                          "slots raises ValueError.";
  c.def_property(
      name, [](const PyJGdata& g) { return g.*Count; },
      [what](PyJGdata& g, py::handle v) {
        Integer n = 0;
        if (!FromPython(v.ptr(), n, what.c_str())) throw py::error_already_set();
        const std::size_t slots = (g.*Array).size();
        if (n < 0 || static_cast<std::size_t>(n) > slots)
          throw py::value_error(what + " must lie within 0 and the array's " +
                                std::to_string(slots) + " slots, not " + std::to_string(n));
        g.*Count = n;
      },
      doc.c_str());
}
#define COUNT(name, array) CountField<&TJGdata::name, &TJGdata::array>(c, #name, #array)

void AddFields(Class& c) {
  FIELD(MojiCode);
  FIELD(Jikukaku);
  FIELD(ZumenFile);
  FIELD(ZumenXsize);
  FIELD(ZumenYsize);
  FIELD(Zusun);
  FIELD(AreaX1);
  FIELD(AreaY1);
  FIELD(AreaX2);
  FIELD(AreaY2);
  FIELD(CurLGrp);
  FIELD(CurLay);
  FIELD(CurCol);
  FIELD(CurLtp);
  FIELD(CurWid);
  FIELD(CurMjs);
  FIELD(CurMjsW);
  FIELD(CurMjsH);
  FIELD(CurMjsD);
  FIELD(CurMjsC);
  FIELD(CurFont);
  FIELD(IPointN);
  FIELD(WidF);
  COUNT(EntN, EntNo);
#define KIND_COUNT(kind, record, stem, name, steps) COUNT(Ent##stem##N, Ent##stem);
  JWW_ENTITY_KINDS(KIND_COUNT)
#undef KIND_COUNT
  COUNT(t_MemN, t_Mem);
  COUNT(t_PLineN, t_PLine);
  FIELD(aCol);
  FIELD(aSCol);
  c.def_property(
      "EntSunLine",
      [](PyJGdata& g) { return Steal(NewSunLineView(Owner(g).ptr(), g)); },
      [](PyJGdata& g, py::handle v) {
        if (!IsRecord(v.ptr(), SpecOf<TJwwEntLine>()))
          throw py::type_error("TJGdata.EntSunLine must be a TJwwEntLine");
        g.EntSunLine = *static_cast<TJwwEntLine*>(RecordPtr(v.ptr()));
      },
      "The dimension line being read (one TJwwEntLine).");
  for (const ArraySpec* const* a = kArrays; *a; ++a) {
    const ArraySpec& desc = **a;
    auto view = [&desc](PyJGdata& g) { return Steal(NewArrayView(desc, Owner(g).ptr(), g)); };
    c.def_property_readonly(ArrayName(desc), view, ArrayDoc(desc));
    if (const char* span = ArraySpanName(desc))
      c.def(span, view, ArrayDoc(desc));
  }
}

// OpenTempFile and SaveTempFile, whose file name may be any os.PathLike.
template <Boolean (TJGdata::*Fn)(const string&)>
void FileOperation(Class& c, const char* name) {
  c.def(
      name,
      [](PyJGdata& g, const PathText& fn) {
        CheckLive(g);
        return (g.*Fn)(fn.text);
      },
      "fn"_a, Doc("TJGdata", name));
}

void AddLifeAndFiles(Class& c) {
  c.def(py::init<>(), "A drawing with the host's defaults: nothing read, no command sent.");
  c.def(
      "DataInit",
      [](PyJGdata& g) {
        g.DataInit();
        g.released = false;
      },
      Doc("TJGdata", "DataInit"));
  c.def(
      "DataFree",
      [](PyJGdata& g) {
        g.DataFree();
        g.released = true;
      },
      (std::string(Doc("TJGdata", "DataFree")) +
       " Until then every other operation raises ValueError, and views into the released "
       "arrays raise IndexError.")
          .c_str());
  // The object itself for the form kit's module, which runs a tool on it.
  c.def("_capsule", [](PyJGdata& g) {
    return py::capsule(static_cast<TJGdata*>(&g), "jwwgaibu.TJGdata");
  });
  FileOperation<&TJGdata::OpenTempFile>(c, "OpenTempFile");
  FileOperation<&TJGdata::SaveTempFile>(c, "SaveTempFile");
  c.def(
      "SaveLostChars",
      [](const PyJGdata& g) {
        CheckLive(g);
        return g.SaveLostChars();
      },
      Doc("TJGdata", "SaveLostChars"));
  c.def(
      "SaveLostLines",
      [](const PyJGdata& g) {
        CheckLive(g);
        py::list lines;
        for (const Integer line : g.SaveLostLines()) lines.append(line);
        return lines;
      },
      Doc("TJGdata", "SaveLostLines"));
  c.def(
      "NotReemitted",
      [](const PyJGdata& g) {
        CheckLive(g);
        return g.NotReemitted();
      },
      Doc("TJGdata", "NotReemitted"));
  c.def("LastFileFailure", &FailureAsError,
        "Why the last OpenTempFile or SaveTempFile returned False, as an OSError to raise "
        "(FileNotFoundError, IsADirectoryError, PermissionError, ... by its errno): errno and "
        "strerror the system's code and message, filename the name given, and fault the words "
        "of what failed (\"no such file\", \"is a directory\", \"cannot be read\", \"cannot be "
        "decoded\", \"cannot be written\"). None after one that succeeded.");
}

// An operation of the library's table under its own name and its parameters'
// names, "(x1, y1, x2, y2)" as the table writes them.
template <auto Fn, std::size_t... I>
void AddOperation(Class& c, const char* name, std::string_view list, std::index_sequence<I...>) {
  std::vector<std::string> names;
  for (std::size_t at = list.find_first_not_of("(, )"); at != std::string_view::npos;) {
    const std::size_t end = list.find_first_of(",)", at);
    names.emplace_back(list.substr(at, end - at));
    at = list.find_first_not_of("(, )", end);
  }
  c.def(name, &Guarded<Fn>::Call, py::arg(names[I].c_str())..., Doc("TJGdata", name));
}

void AddOperations(Class& c) {
  // The plain ones of the table; the others are bound below, or with the files
  // and the re-emission, their own way.
#define PY_PLAIN(name, params)                                   \
  AddOperation<&TJGdata::name>(c, #name, #params,                \
                               std::make_index_sequence<operations::Arity(&TJGdata::name)>());
#define PY_ELSEWHERE(...)
  JWW_OPERATIONS(PY_PLAIN, PY_ELSEWHERE, PY_ELSEWHERE)
#undef PY_PLAIN
#undef PY_ELSEWHERE
  c.def("CopyEntAttr",
        [](PyJGdata& g, AttrRef a1, AttrRef a2) {
          CheckLive(g);
          g.CopyEntAttr(*a1.p, *a2.p);
        },
        "a1"_a, "a2"_a, Doc("TJGdata", "CopyEntAttr"));
  // The forms of S_Attr, the five flags first and taking bools only: a bool
  // would pass for an integer, so True and False are tried here before.
  c.def("S_Attr", &Guarded<static_cast<operations::AttrBools>(&TJGdata::S_Attr)>::Call,
        py::arg("at1").noconvert(), py::arg("at2").noconvert(), py::arg("at3").noconvert(),
        py::arg("at4").noconvert(), py::arg("at5").noconvert(), Doc("TJGdata", "S_Attr", 1));
  c.def("S_Attr", &Guarded<static_cast<operations::AttrInt>(&TJGdata::S_Attr)>::Call, "att"_a,
        Doc("TJGdata", "S_Attr", 0));
  c.def("S_Attr", &Guarded<static_cast<operations::AttrInts>(&TJGdata::S_Attr)>::Call, "at1"_a, "at2"_a, "at3"_a, "at4"_a, "at5"_a, Doc("TJGdata", "S_Attr", 2));
}

// What each override of the re-emission means, for help(): the header explains
// them once for both operations, beside neither.
constexpr const char* kOverrides =
    "\n\nEvery argument is optional; its default keeps each entity's own value.\n"
    "  a1  layer group 0 to 15 for every entity; any other value (default -1) keeps each "
    "entity's.\n"
    "  a2  layer 0 to 15, the same way.\n"
    "  a3  colour code (host code) of lines, circles, arcs, dimensions; the point colour of "
    "points and marks; the colour of solids, where 10 switches to the RGB value a8. "
    "Exactly -1 keeps each entity's.\n"
    "  a4  line-type code of lines, circles, arcs, dimensions; -1 keeps.\n"
    "  a5  line width of lines, circles, arcs, points, marks, dimensions and the solids of "
    "kinds 9 and 13; -1 keeps.\n"
    "  a6  text colour of texts and dimensions; a text then goes out as the free size "
    "(type 0) of its own size; -1 keeps the text type.\n"
    "  a7  Mbs code of texts and dimensions; -1 keeps.\n"
    "  a8  RGB value (r + 256 g + 65536 b) of every solid, read only when a3 is 10.\n"
    "  transform  a Transform every entity passes before it is sent (moved, turned, "
    "scaled, mirrored; see Transform.Apply); None sends them as they are. The store is "
    "not changed.";

template <void (TJGdata::*Plain)(Integer, Integer, Integer, Integer, Integer, Integer, Integer,
                                 Integer),
          void (*Through)(TJGdata&, const jww::Transform&, Integer, Integer, Integer, Integer,
                          Integer, Integer, Integer, Integer)>
void Reemission(Class& c, const char* name) {
  c.def(
      name,
      [](PyJGdata& g, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5, Integer a6,
         Integer a7, Integer a8, const jww::Transform* t) {
        CheckLive(g);
        if (t)
          Through(g, *t, a1, a2, a3, a4, a5, a6, a7, a8);
        else
          (g.*Plain)(a1, a2, a3, a4, a5, a6, a7, a8);
      },
      "a1"_a = -1, "a2"_a = -1, "a3"_a = -1, "a4"_a = -1, "a5"_a = -1, "a6"_a = -1, "a7"_a = -1,
      "a8"_a = 0, py::kw_only(), "transform"_a = py::none(),
      (std::string(Doc("TJGdata", name)) + kOverrides).c_str());
}

void AddReemission(Class& c) {
  Reemission<&TJGdata::S_EntAll, &jww::S_EntAll>(c, "S_EntAll");
  Reemission<&TJGdata::S_EntAllp, &jww::S_EntAllp>(c, "S_EntAllp");
  c.def(
      "entities",
      [](PyJGdata& g) { return Steal(NewEntityIterator(Owner(g).ptr(), g)); },
      "The drawing order: (kind, record) for each of the EntN entries of EntNo, kind an "
      "EntKind and record a view of the entity in its array (None where the entry names no "
      "record in use).");
  c.def(
      "extents",
      [](const PyJGdata& g) {
        CheckLive(g);
        return jww::Extents(g);
      },
      Doc("", "Extents"));
}

#undef FIELD
#undef OP

// The support routines a tool needs to write numbers and measure as the library does.
void AddSupportRoutines(py::module_& m) {
  m.def("RealToText", &RealToText, "x"_a, Doc("", "RealToText"));
  m.def(
      "RunReport",
      [](const PyJGdata& g) {
        CheckLive(g);
        return jww::RunReport(g);
      },
      "jg"_a, Doc("", "RunReport"));
  m.def("StrToRealZ", &StrToRealZ, "s"_a, Doc("", "StrToRealZ"));
  m.def("StrToIntZ", &StrToIntZ, "s"_a, Doc("", "StrToIntZ"));
  m.def("IntToText", &IntToText, "n"_a, Doc("", "IntToText"));
  m.def("PointDistance", &PointDistance, "x1"_a, "y1"_a, "x2"_a, "y2"_a, Doc("", "PointDistance"));
  m.def("MakeRGB", &MakeRGB, "r"_a, "g"_a, "b"_a, Doc("", "MakeRGB"));
}

}  // namespace

}  // namespace pyjww

}  // namespace jww

PYBIND11_MODULE(_jwwgaibu, m) {
  using namespace jww;
  using namespace jww::pyjww;
  // Every type reports the package as its module, where users find it.
  const py::object ownName = m.attr("__name__");
  m.attr("__name__") = "jwwgaibu";
  if (!AddRecordTypes(m.ptr()) || !AddSequenceTypes(m.ptr())) throw py::error_already_set();
  AddTransform(m);
  AddExtents(m);
  Class c(m, "TJGdata",
          "The drawing exchange with the host: reads the exchange file, holds the drawing "
          "state and the entity store, turns commands into command lines, re-emits loaded "
          "entities, builds entities in memory and writes the file back. Operations report "
          "nothing and never fail on bad values; wrong argument types raise TypeError.");
  AddLifeAndFiles(c);
  AddFields(c);
  AddOperations(c);
  AddReemission(c);
  AddSupportRoutines(m);
  m.attr("__name__") = ownName;
}
