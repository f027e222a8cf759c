/*
 * Turns the record specs into Python types whose attributes read and write C++ fields directly. An
 * object either owns its record, stored behind its head in the same allocation, or is a view that
 * holds a reference to another object and locates the record anew at each access. RecordPtr hides
 * that difference from the getters, setters, comparison and copying. AddRecordTypes has to run
 * before any record is made or tested, because it fills in the type pointers that Allocate and
 * IsRecord use.
 */
#include "Records.h"

#include <cstddef>
#include <new>

#include "Docs.h"
#include "Values.h"

namespace jww {

namespace pyjww {

namespace {

// A record of its own lies after the object's head, aligned for any field.
constexpr std::size_t kValueAlign = alignof(std::max_align_t);
// Rounds the head's size up to the next multiple of the alignment: a head of 56 bytes with an
// alignment of 16 gives (56 + 15) / 16 * 16 = 64.
constexpr std::size_t kValueOffset =
    (sizeof(RecordObject) + kValueAlign - 1) / kValueAlign * kValueAlign;

// Valid only for an object allocated with own set; a view has no room behind its head.
void* OwnValue(RecordObject* r) { return reinterpret_cast<char*>(r) + kValueOffset; }

// The types are made in this order, and FieldType reads the finished type of a nested record, so a
// record used as a field must stand before the records that contain it.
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
  // The type's item size is 1, so items count bytes: the padding up to kValueOffset plus the
  // record. With a head of 56, an offset of 64 and a record of 100 bytes that is 108.
  const Py_ssize_t items =
      own ? static_cast<Py_ssize_t>(kValueOffset - sizeof(RecordObject) + desc.size) : 0;
  // tp_alloc zeroes the memory, so keep starts as null, which marks an owner until NewRecordView
  // sets it.
  auto* r = reinterpret_cast<RecordObject*>(desc.type->tp_alloc(desc.type, items));
  if (!r) return nullptr;
  r->desc = &desc;
  if (own) desc.construct(OwnValue(r));
  return r;
}

// Locator of a record inside a record: keep is the outer record's object and where the field's
// spec. RecordPtr on the outer one may run a locator in turn, so nested views resolve from the
// outside in; on null the Python error is already set.
void* NestedLocate(RecordObject* view) {
  void* parent = RecordPtr(view->keep);
  return parent ? static_cast<const FieldSpec*>(view->where)->At(parent) : nullptr;
}

PyObject* GetField(PyObject* self, void* closure) {
  const auto& f = *static_cast<const FieldSpec*>(closure);
  void* r = RecordPtr(self);
  if (!r) return nullptr;
  void* p = f.At(r);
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
      // A nested record comes out as a view, not a copy, so that assigning to one of its fields
      // changes the outer record. The view keeps self alive.
      return NewRecordView(*f.record, self, NestedLocate, const_cast<FieldSpec*>(&f), 0);
  }
  return nullptr;
}

int SetFieldValue(PyObject* self, PyObject* value, void* closure) {
  const auto& f = *static_cast<const FieldSpec*>(closure);
  // Python calls a setter with a null value for a del statement.
  if (!value) {
    PyErr_Format(PyExc_TypeError, "%s cannot be deleted", f.qualified.c_str());
    return -1;
  }
  void* r = RecordPtr(self);
  if (!r) return -1;
  void* p = f.At(r);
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
      // The value may be a view of this very field, as when a nested record is assigned back to
      // itself; then there is nothing to copy.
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
    // The first n fields were filled by position. With two positional arguments, naming the second
    // field again is an error, while naming the third is fine.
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
  // The record starts with default values, so fields not given keep them. The spec is found
  // because these types cannot be subclassed: MakeType sets no base-type flag.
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
  // A view only gives back its reference; an owner must destroy its record before tp_free releases
  // the memory they share.
  if (r->keep)
    Py_DECREF(r->keep);
  else
    r->desc->destroy(OwnValue(r));
  // Instances of heap types hold a reference to their type, taken by tp_alloc. The type is read
  // before the object is freed and released last.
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
    // A null part makes PyUnicode_AppendAndDel clear text, which ends the loop and returns null
    // with the error still set.
    PyUnicode_AppendAndDel(&text, part);
  }
  if (text) PyUnicode_AppendAndDel(&text, PyUnicode_FromString(")"));
  return text;
}

PyObject* Compare(PyObject* a, PyObject* b, int op) {
  // For other types or an ordering, Python is left to try the other operand or its default.
  if ((op != Py_EQ && op != Py_NE) || Py_TYPE(a) != Py_TYPE(b)) Py_RETURN_NOTIMPLEMENTED;
  void* x = RecordPtr(a);
  // The second record is looked up only if the first was found, so a null y covers both failures.
  void* y = x ? RecordPtr(b) : nullptr;
  if (!y) return nullptr;
  const bool equal = reinterpret_cast<RecordObject*>(a)->desc->equal(x, y);
  // For != on equal records this is true == false, hence False.
  return PyBool_FromLong(equal == (op == Py_EQ));
}

// The copy owns its record even when self is a view, so it outlives a release of the array.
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

// The Python type of a field's values (borrowed).
PyObject* FieldType(const FieldSpec& f) {
  switch (f.kind) {
    case FieldKind::Integer:
      return reinterpret_cast<PyObject*>(&PyLong_Type);
    case FieldKind::Real:
      return reinterpret_cast<PyObject*>(&PyFloat_Type);
    case FieldKind::Boolean:
      return reinterpret_cast<PyObject*>(&PyBool_Type);
    case FieldKind::Text:
      return reinterpret_cast<PyObject*>(&PyUnicode_Type);
    case FieldKind::Record:
      break;
  }
  return reinterpret_cast<PyObject*>(f.record->type);
}

bool MakeType(RecordSpec& s, PyObject* module) {
  // The type's descriptors keep pointing into getset, and each closure points into fields, so
  // neither vector may grow or move once the type exists.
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
  // An item size of 1 lets Allocate ask for the record's room in bytes.
  PyType_Spec desc{s.type_name.c_str(), static_cast<int>(sizeof(RecordObject)), 1,
                   Py_TPFLAGS_DEFAULT, slots};
  PyObject* type = PyType_FromSpec(&desc);
  if (!type) return false;
  // The spec keeps the reference from PyType_FromSpec; the module takes one of its own below.
  s.type = reinterpret_cast<PyTypeObject*>(type);
  // Positional patterns in `match` take the fields in declared order, and the
  // annotations give each field's type, as a dataclass has them (the type
  // stubs are made from them).
  PyObject* names = PyTuple_New(static_cast<Py_ssize_t>(s.fields.size()));
  PyObject* types = PyDict_New();
  bool made = names && types;
  for (std::size_t k = 0; made && k < s.fields.size(); ++k) {
    PyObject* name = PyUnicode_FromString(s.fields[k].name);
    made = name && PyDict_SetItem(types, name, FieldType(s.fields[k])) == 0;
    // The tuple takes over the reference to name, while the dict holds its own. A null name leaves
    // an empty slot and ends the loop.
    PyTuple_SET_ITEM(names, static_cast<Py_ssize_t>(k), name);
  }
  made = made && PyObject_SetAttrString(type, "__match_args__", names) == 0 &&
         PyObject_SetAttrString(type, "__annotations__", types) == 0;
  Py_XDECREF(names);
  Py_XDECREF(types);
  return made && PyModule_AddObjectRef(module, s.name, type) == 0;
}

}  // namespace

bool AddRecordTypes(PyObject* module) {
  for (const RecordSpec* s : kAllSpecs)
    if (!MakeType(const_cast<RecordSpec&>(*s), module)) return false;
  return true;
}

// The caller passes a non-null keep, since a view without one would be taken for an owner. Only
// keep is referenced; where must stay valid by other means as long as the view lives.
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
  // copy assigns to an existing record, which is why Allocate constructs a default one first.
  if (r) desc.copy(OwnValue(r), from);
  return reinterpret_cast<PyObject*>(r);
}

bool IsRecord(PyObject* o, const RecordSpec& desc) { return Py_TYPE(o) == desc.type; }

// Null comes with a Python error set, on which the callers rely. A view's pointer is good for
// immediate use only and should be fetched again after anything that may move or release the
// array.
void* RecordPtr(PyObject* o) {
  auto* r = reinterpret_cast<RecordObject*>(o);
  if (!r->keep) return OwnValue(r);
  void* p = r->locate(r);
  // An error raised by the locator itself is kept; only a silent null becomes this IndexError.
  if (!p && !PyErr_Occurred())
    PyErr_SetString(PyExc_IndexError,
                    "this record is no longer in the drawing: its array was released");
  return p;
}

}  // namespace pyjww

}  // namespace jww
