#include "python/Records.h"

#include <cstddef>
#include <new>

#include "python/Docs.h"
#include "python/Values.h"

namespace jww {

namespace pyjww {

namespace {

// A record type with its contract and its fields' from the header; a field the
// header says nothing of (an entity's att) takes its own type's.
template <class T>
RecordSpec MakeSpec(const char* name, std::vector<FieldSpec> fields) {
  RecordSpec s{name,
               Doc("", name),
               sizeof(T),
               [](void* p) { new (p) T{}; },
               [](void* p) { static_cast<T*>(p)->~T(); },
               [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); },
               std::move(fields),
               {},
               nullptr,
               std::string("jwwgaibu.") + name};
  for (FieldSpec& f : s.fields) {
    f.qualified = std::string(name) + "." + f.name;
    f.doc = Doc(name, f.name);
    if (!*f.doc && f.record) f.doc = f.record->doc;
  }
  return s;
}

}  // namespace

#define FIELD(T, name, kind) \
  FieldSpec { #name, FieldKind::kind, [](void* r) -> void* { return &static_cast<T*>(r)->name; }, nullptr, "", {} }
#define RECORD(T, name, Sub)                                                                 \
  FieldSpec {                                                                                \
    #name, FieldKind::Record, [](void* r) -> void* { return &static_cast<T*>(r)->name; }, \
        &SpecOf<Sub>(), "", {}                                                              \
  }
#define ATT(T) RECORD(T, att, TJwwEntAttr)
#define REAL(T, name) FIELD(T, name, Real)
#define INT(T, name) FIELD(T, name, Integer)

template <>
const RecordSpec& SpecOf<TJwwEntAttr>() {
  static const RecordSpec s = MakeSpec<TJwwEntAttr>(
      "TJwwEntAttr",
      {INT(TJwwEntAttr, IPNo),
       INT(TJwwEntAttr, LGrp),
       INT(TJwwEntAttr, Lay),
       INT(TJwwEntAttr, Col),
       INT(TJwwEntAttr, Ltp),
       INT(TJwwEntAttr, Wid),
       INT(TJwwEntAttr, Attr)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntLine>() {
  static const RecordSpec s = MakeSpec<TJwwEntLine>(
      "TJwwEntLine",
      {ATT(TJwwEntLine), INT(TJwwEntLine, CrvNo),
       REAL(TJwwEntLine, x1), REAL(TJwwEntLine, y1),
       REAL(TJwwEntLine, x2), REAL(TJwwEntLine, y2)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntCircle>() {
  static const RecordSpec s = MakeSpec<TJwwEntCircle>(
      "TJwwEntCircle",
      {ATT(TJwwEntCircle), REAL(TJwwEntCircle, cx),
       REAL(TJwwEntCircle, cy), REAL(TJwwEntCircle, cr)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntArc>() {
  static const RecordSpec s = MakeSpec<TJwwEntArc>(
      "TJwwEntArc",
      {ATT(TJwwEntArc), REAL(TJwwEntArc, cx), REAL(TJwwEntArc, cy),
       REAL(TJwwEntArc, cr), REAL(TJwwEntArc, sa),
       REAL(TJwwEntArc, ea), REAL(TJwwEntArc, he),
       REAL(TJwwEntArc, ka)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntText>() {
  static const RecordSpec s = MakeSpec<TJwwEntText>(
      "TJwwEntText",
      {ATT(TJwwEntText), INT(TJwwEntText, no),
       INT(TJwwEntText, cc), INT(TJwwEntText, cn),
       REAL(TJwwEntText, mw), REAL(TJwwEntText, mh),
       REAL(TJwwEntText, md), REAL(TJwwEntText, x1),
       REAL(TJwwEntText, y1),
       REAL(TJwwEntText, x2),
       REAL(TJwwEntText, y2),
       FIELD(TJwwEntText, fo, Text), FIELD(TJwwEntText, st, Text)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntPnt>() {
  static const RecordSpec s = MakeSpec<TJwwEntPnt>(
      "TJwwEntPnt",
      {ATT(TJwwEntPnt), REAL(TJwwEntPnt, px), REAL(TJwwEntPnt, py)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntMark>() {
  static const RecordSpec s = MakeSpec<TJwwEntMark>(
      "TJwwEntMark",
      {ATT(TJwwEntMark), REAL(TJwwEntMark, px), REAL(TJwwEntMark, py),
       REAL(TJwwEntMark, bai), REAL(TJwwEntMark, ang),
       INT(TJwwEntMark, cod)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntDim>() {
  static const RecordSpec s = MakeSpec<TJwwEntDim>(
      "TJwwEntDim",
      {ATT(TJwwEntDim), RECORD(TJwwEntDim, lin, TJwwEntLine),
       RECORD(TJwwEntDim, txt, TJwwEntText)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntBlk>() {
  static const RecordSpec s = MakeSpec<TJwwEntBlk>(
      "TJwwEntBlk",
      {ATT(TJwwEntBlk), REAL(TJwwEntBlk, px),
       REAL(TJwwEntBlk, py), FIELD(TJwwEntBlk, nam, Text)});
  return s;
}

#define SOLID_COLOR(T) INT(T, Color)

template <>
const RecordSpec& SpecOf<TJwwEntSld2>() {
  static const RecordSpec s = MakeSpec<TJwwEntSld2>(
      "TJwwEntSld2",
      {ATT(TJwwEntSld2), SOLID_COLOR(TJwwEntSld2), REAL(TJwwEntSld2, x1),
       REAL(TJwwEntSld2, y1), REAL(TJwwEntSld2, x2), REAL(TJwwEntSld2, y2)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntSld3>() {
  static const RecordSpec s = MakeSpec<TJwwEntSld3>(
      "TJwwEntSld3",
      {ATT(TJwwEntSld3), SOLID_COLOR(TJwwEntSld3), REAL(TJwwEntSld3, x1),
       REAL(TJwwEntSld3, y1), REAL(TJwwEntSld3, x2), REAL(TJwwEntSld3, y2),
       REAL(TJwwEntSld3, x3), REAL(TJwwEntSld3, y3)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntSld4>() {
  static const RecordSpec s = MakeSpec<TJwwEntSld4>(
      "TJwwEntSld4",
      {ATT(TJwwEntSld4), SOLID_COLOR(TJwwEntSld4), REAL(TJwwEntSld4, x1),
       REAL(TJwwEntSld4, y1), REAL(TJwwEntSld4, x2), REAL(TJwwEntSld4, y2),
       REAL(TJwwEntSld4, x3), REAL(TJwwEntSld4, y3), REAL(TJwwEntSld4, x4),
       REAL(TJwwEntSld4, y4)});
  return s;
}

#define CIRCULAR(T)                                                                      \
  ATT(T), SOLID_COLOR(T), REAL(T, cx), REAL(T, cy),            \
      REAL(T, cr), REAL(T, he),                  \
      REAL(T, ka), REAL(T, sa),   \
      REAL(T, da)

template <>
const RecordSpec& SpecOf<TJwwEntSldC>() {
  static const RecordSpec s = MakeSpec<TJwwEntSldC>(
      "TJwwEntSldC",
      {CIRCULAR(TJwwEntSldC), INT(TJwwEntSldC, fl)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntSldD>() {
  static const RecordSpec s = MakeSpec<TJwwEntSldD>(
      "TJwwEntSldD",
      {CIRCULAR(TJwwEntSldD), REAL(TJwwEntSldD, ri)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwEntNo>() {
  static const RecordSpec s = MakeSpec<TJwwEntNo>(
      "TJwwEntNo",
      {INT(TJwwEntNo, yn),
       INT(TJwwEntNo, no)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwMojisyu>() {
  static const RecordSpec s = MakeSpec<TJwwMojisyu>(
      "TJwwMojisyu",
      {REAL(TJwwMojisyu, MjsW), REAL(TJwwMojisyu, MjsH),
       REAL(TJwwMojisyu, MjsD), INT(TJwwMojisyu, MjsC)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwIndPoint>() {
  static const RecordSpec s = MakeSpec<TJwwIndPoint>(
      "TJwwIndPoint",
      {FIELD(TJwwIndPoint, flg, Boolean), REAL(TJwwIndPoint, x),
       REAL(TJwwIndPoint, y),
       INT(TJwwIndPoint, sta)});
  return s;
}

template <>
const RecordSpec& SpecOf<TJwwPLine>() {
  static const RecordSpec s = MakeSpec<TJwwPLine>(
      "TJwwPLine",
      {REAL(TJwwPLine, x1), REAL(TJwwPLine, y1), REAL(TJwwPLine, x2),
       REAL(TJwwPLine, y2)});
  return s;
}

#undef FIELD
#undef RECORD
#undef ATT
#undef REAL
#undef INT
#undef SOLID_COLOR
#undef CIRCULAR

namespace {

// A record of its own lies after the object's head, aligned for any field.
constexpr std::size_t kValueAlign = alignof(std::max_align_t);
constexpr std::size_t kValueOffset =
    (sizeof(RecordObject) + kValueAlign - 1) / kValueAlign * kValueAlign;

void* OwnValue(RecordObject* r) { return reinterpret_cast<char*>(r) + kValueOffset; }

const RecordSpec* const kAllSpecs[] = {
    &SpecOf<TJwwEntAttr>(), &SpecOf<TJwwEntLine>(),  &SpecOf<TJwwEntCircle>(),
    &SpecOf<TJwwEntArc>(),  &SpecOf<TJwwEntText>(),  &SpecOf<TJwwEntPnt>(),
    &SpecOf<TJwwEntMark>(), &SpecOf<TJwwEntDim>(),   &SpecOf<TJwwEntBlk>(),
    &SpecOf<TJwwEntSld2>(), &SpecOf<TJwwEntSld3>(),  &SpecOf<TJwwEntSld4>(),
    &SpecOf<TJwwEntSldC>(), &SpecOf<TJwwEntSldD>(),  &SpecOf<TJwwEntNo>(),
    &SpecOf<TJwwMojisyu>(), &SpecOf<TJwwIndPoint>(), &SpecOf<TJwwPLine>(),
};

const RecordSpec* SpecOfType(PyTypeObject* t) {
  for (const RecordSpec* s : kAllSpecs)
    if (s->type == t) return s;
  return nullptr;
}

// A new object of desc's type; with own, it holds a default record of its own.
RecordObject* Allocate(const RecordSpec& desc, bool own) {
  const Py_ssize_t items =
      own ? static_cast<Py_ssize_t>(kValueOffset - sizeof(RecordObject) + desc.size) : 0;
  auto* r = reinterpret_cast<RecordObject*>(desc.type->tp_alloc(desc.type, items));
  if (!r) return nullptr;
  r->desc = &desc;
  if (own) desc.construct(OwnValue(r));
  return r;
}

void* NestedLocate(RecordObject* view) {
  void* parent = RecordPtr(view->keep);
  return parent ? static_cast<const FieldSpec*>(view->where)->at(parent) : nullptr;
}

PyObject* GetField(PyObject* self, void* closure) {
  const auto& f = *static_cast<const FieldSpec*>(closure);
  void* r = RecordPtr(self);
  if (!r) return nullptr;
  void* p = f.at(r);
  switch (f.kind) {
    case FieldKind::Integer:
      return ToPython(*static_cast<Integer*>(p));
    case FieldKind::Real:
      return ToPython(*static_cast<Double*>(p));
    case FieldKind::Boolean:
      return ToPython(*static_cast<Boolean*>(p));
    case FieldKind::Text:
      return ToPython(*static_cast<string*>(p));
    case FieldKind::Record:
      return NewRecordView(*f.record, self, NestedLocate, const_cast<FieldSpec*>(&f), 0);
  }
  return nullptr;
}

int SetFieldValue(PyObject* self, PyObject* value, void* closure) {
  const auto& f = *static_cast<const FieldSpec*>(closure);
  if (!value) {
    PyErr_Format(PyExc_TypeError, "%s cannot be deleted", f.qualified.c_str());
    return -1;
  }
  void* r = RecordPtr(self);
  if (!r) return -1;
  void* p = f.at(r);
  const char* what = f.qualified.c_str();
  switch (f.kind) {
    case FieldKind::Integer:
      return FromPython(value, *static_cast<Integer*>(p), what) ? 0 : -1;
    case FieldKind::Real:
      return FromPython(value, *static_cast<Double*>(p), what) ? 0 : -1;
    case FieldKind::Boolean:
      return FromPython(value, *static_cast<Boolean*>(p), what) ? 0 : -1;
    case FieldKind::Text:
      return FromPython(value, *static_cast<string*>(p), what) ? 0 : -1;
    case FieldKind::Record: {
      if (!IsRecord(value, *f.record)) {
        PyErr_Format(PyExc_TypeError, "%s must be a %s, not %.100s", what, f.record->name,
                     Py_TYPE(value)->tp_name);
        return -1;
      }
      void* from = RecordPtr(value);
      if (!from) return -1;
      if (from != p) f.record->copy(p, from);
      return 0;
    }
  }
  return -1;
}

// Memory running out while a text is copied becomes MemoryError.
int SetField(PyObject* self, PyObject* value, void* closure) {
  return Contained([&] { return SetFieldValue(self, value, closure); }, -1);
}

bool FieldsEqual(const RecordSpec& s, void* a, void* b) {
  for (const FieldSpec& f : s.fields) {
    void* x = f.at(a);
    void* y = f.at(b);
    bool same = false;
    switch (f.kind) {
      case FieldKind::Integer:
        same = *static_cast<Integer*>(x) == *static_cast<Integer*>(y);
        break;
      case FieldKind::Real:
        same = *static_cast<Double*>(x) == *static_cast<Double*>(y);
        break;
      case FieldKind::Boolean:
        same = *static_cast<Boolean*>(x) == *static_cast<Boolean*>(y);
        break;
      case FieldKind::Text:
        same = *static_cast<string*>(x) == *static_cast<string*>(y);
        break;
      case FieldKind::Record:
        same = FieldsEqual(*f.record, x, y);
        break;
    }
    if (!same) return false;
  }
  return true;
}

// Fields given by position (in declared order) and by name, as a dataclass takes them.
bool SetFromArguments(PyObject* self, const RecordSpec& s, PyObject* args, PyObject* kwargs) {
  const Py_ssize_t n = PyTuple_GET_SIZE(args);
  if (n > static_cast<Py_ssize_t>(s.fields.size())) {
    PyErr_Format(PyExc_TypeError, "%s() takes at most %zd arguments (%zd given)", s.name,
                 static_cast<Py_ssize_t>(s.fields.size()), n);
    return false;
  }
  for (Py_ssize_t i = 0; i < n; ++i)
    if (SetField(self, PyTuple_GET_ITEM(args, i), const_cast<FieldSpec*>(&s.fields[static_cast<std::size_t>(i)])) < 0)
      return false;
  if (!kwargs) return true;
  PyObject *key, *value;
  Py_ssize_t pos = 0;
  while (PyDict_Next(kwargs, &pos, &key, &value)) {
    const FieldSpec* field = nullptr;
    for (const FieldSpec& f : s.fields)
      if (PyUnicode_CompareWithASCIIString(key, f.name) == 0) field = &f;
    if (!field) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument %R", s.name, key);
      return false;
    }
    for (Py_ssize_t i = 0; i < n; ++i)
      if (&s.fields[static_cast<std::size_t>(i)] == field) {
        PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument %R", s.name, key);
        return false;
      }
    if (SetField(self, value, const_cast<FieldSpec*>(field)) < 0) return false;
  }
  return true;
}

PyObject* NewRecord(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  const RecordSpec* s = SpecOfType(type);
  RecordObject* r = Allocate(*s, true);
  if (!r) return nullptr;
  PyObject* self = reinterpret_cast<PyObject*>(r);
  if (!SetFromArguments(self, *s, args, kwargs)) {
    Py_DECREF(self);
    return nullptr;
  }
  return self;
}

void Dealloc(PyObject* self) {
  auto* r = reinterpret_cast<RecordObject*>(self);
  if (r->keep)
    Py_DECREF(r->keep);
  else
    r->desc->destroy(OwnValue(r));
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

PyObject* Repr(PyObject* self) {
  auto* r = reinterpret_cast<RecordObject*>(self);
  PyObject* text = PyUnicode_FromFormat("%s(", r->desc->name);
  for (std::size_t k = 0; text && k < r->desc->fields.size(); ++k) {
    const FieldSpec& f = r->desc->fields[k];
    PyObject* value = GetField(self, const_cast<FieldSpec*>(&f));
    PyObject* part =
        value ? PyUnicode_FromFormat("%s%s=%R", k ? ", " : "", f.name, value) : nullptr;
    Py_XDECREF(value);
    PyUnicode_AppendAndDel(&text, part);
  }
  if (text) PyUnicode_AppendAndDel(&text, PyUnicode_FromString(")"));
  return text;
}

PyObject* Compare(PyObject* a, PyObject* b, int op) {
  if ((op != Py_EQ && op != Py_NE) || Py_TYPE(a) != Py_TYPE(b)) Py_RETURN_NOTIMPLEMENTED;
  void* x = RecordPtr(a);
  void* y = x ? RecordPtr(b) : nullptr;
  if (!y) return nullptr;
  const bool equal = FieldsEqual(*reinterpret_cast<RecordObject*>(a)->desc, x, y);
  return PyBool_FromLong(equal == (op == Py_EQ));
}

PyObject* CopyMethod(PyObject* self, PyObject*) {
  void* r = RecordPtr(self);
  if (!r) return nullptr;
  const RecordSpec& desc = *reinterpret_cast<RecordObject*>(self)->desc;
  return Contained([&] { return NewRecordCopy(desc, r); }, static_cast<PyObject*>(nullptr));
}

PyObject* DeepCopyMethod(PyObject* self, PyObject*) { return CopyMethod(self, nullptr); }

PyMethodDef kMethods[] = {
    {"__copy__", CopyMethod, METH_NOARGS, "A record of its own with the same fields."},
    {"__deepcopy__", DeepCopyMethod, METH_O, "A record of its own with the same fields."},
    {nullptr, nullptr, 0, nullptr},
};

bool MakeType(RecordSpec& s, PyObject* module) {
  for (FieldSpec& f : s.fields)
    s.getset.push_back({f.name, GetField, SetField, f.doc, &f});
  s.getset.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
  static_assert(sizeof(RecordObject) % alignof(RecordObject) == 0);
  PyType_Slot slots[] = {
      {Py_tp_new, reinterpret_cast<void*>(NewRecord)},
      {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
      {Py_tp_repr, reinterpret_cast<void*>(Repr)},
      {Py_tp_richcompare, reinterpret_cast<void*>(Compare)},
      {Py_tp_hash, reinterpret_cast<void*>(PyObject_HashNotImplemented)},
      {Py_tp_getset, s.getset.data()},
      {Py_tp_methods, kMethods},
      {Py_tp_doc, const_cast<char*>(s.doc)},
      {0, nullptr},
  };
  PyType_Spec desc{s.type_name.c_str(), static_cast<int>(sizeof(RecordObject)), 1,
                   Py_TPFLAGS_DEFAULT, slots};
  PyObject* type = PyType_FromSpec(&desc);
  if (!type) return false;
  s.type = reinterpret_cast<PyTypeObject*>(type);
  // Positional patterns in `match` take the fields in declared order.
  PyObject* names = PyTuple_New(static_cast<Py_ssize_t>(s.fields.size()));
  if (!names) return false;
  for (std::size_t k = 0; k < s.fields.size(); ++k)
    PyTuple_SET_ITEM(names, static_cast<Py_ssize_t>(k), PyUnicode_FromString(s.fields[k].name));
  const int set = PyObject_SetAttrString(type, "__match_args__", names);
  Py_DECREF(names);
  return set == 0 && PyModule_AddObjectRef(module, s.name, type) == 0;
}

}  // namespace

bool AddRecordTypes(PyObject* module) {
  for (const RecordSpec* s : kAllSpecs)
    if (!MakeType(const_cast<RecordSpec&>(*s), module)) return false;
  return true;
}

PyObject* NewRecordView(const RecordSpec& desc, PyObject* keep, Locator locate, void* where,
                        Py_ssize_t index) {
  RecordObject* r = Allocate(desc, false);
  if (!r) return nullptr;
  Py_INCREF(keep);
  r->keep = keep;
  r->locate = locate;
  r->where = where;
  r->index = index;
  return reinterpret_cast<PyObject*>(r);
}

PyObject* NewRecordCopy(const RecordSpec& desc, const void* from) {
  RecordObject* r = Allocate(desc, true);
  if (r) desc.copy(OwnValue(r), from);
  return reinterpret_cast<PyObject*>(r);
}

bool IsRecord(PyObject* o, const RecordSpec& desc) { return Py_TYPE(o) == desc.type; }

void* RecordPtr(PyObject* o) {
  auto* r = reinterpret_cast<RecordObject*>(o);
  if (!r->keep) return OwnValue(r);
  void* p = r->locate(r);
  if (!p && !PyErr_Occurred())
    PyErr_SetString(PyExc_IndexError,
                    "this record is no longer in the drawing: its array was released");
  return p;
}

}  // namespace pyjww

}  // namespace jww
