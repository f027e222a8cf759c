/*
 * Presents the arrays of a TJGdata to Python through one sequence type, and its drawing order
 * through an iterator. Templates instantiated on a member pointer supply the functions in the
 * constant ArraySpec of each array, so an ArrayObject needs just an owner, the TJGdata and a spec,
 * and its slot functions check an index before calling through the spec. Plain elements are
 * converted to Python values, while record elements become views that find their slot again at
 * each use. The iterator reads EntNo and goes through kKinds from a kind number to that kind's
 * array. AddSequenceTypes must succeed before an array view or iterator is made, because it fills
 * the global type pointers and enum members they use.
 */
#include "Sequences.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "Columns.h"
#include "Values.h"
#include "python/EntityKinds.h"

namespace jww {

namespace pyjww {

// What the shared sequence type needs to know about one array. The get and set functions do not
// compare i with the length, so their callers must do that first.
struct ArraySpec {
  const char* name;
  const char* span;  // the name of the operation that gives the records in use, if any
  const char* doc;
  Py_ssize_t (*length)(TJGdata& g);
  PyObject* (*get)(PyObject* owner, TJGdata& g, Py_ssize_t i);
  int (*set)(TJGdata& g, Py_ssize_t i, PyObject* value);
  // Null for plain values, and then element is null as well; RecordsInUse tests this before it
  // touches element.
  const RecordSpec* record;  // the element type when the elements are records
  void* (*element)(void* g, Py_ssize_t i);  // element i of the array of g; null past its slots
};

namespace {

// Stripping the reference and const gives the same element type whether the array's operator[]
// returns a reference or a value.
template <auto Array>
using ElementOf = std::remove_cvref_t<decltype((std::declval<TJGdata&>().*Array)[0])>;

// An array whose elements can be assigned; the command buffer's are read as
// values and cannot be changed in place.
template <auto Array>
constexpr bool kWritable =
    std::is_lvalue_reference_v<decltype((std::declval<TJGdata&>().*Array)[0])>;

// The element types that cross to Python as values. Any other element is treated as a record and
// must have a RecordSpec.
template <class E>
constexpr bool kIsValue = std::is_same_v<E, Integer> || std::is_same_v<E, Double> ||
                          std::is_same_v<E, Boolean> || std::is_same_v<E, string>;

// The slots in use: all of them, or as many as the count says (never more than
// there are, never fewer than none).
template <auto Array, auto Count>
Py_ssize_t Length(TJGdata& g) {
  const auto slots = static_cast<Py_ssize_t>((g.*Array).size());
  // Count is nullptr for the arrays without a counter member. Otherwise, with 8 slots, a count of
  // 12 gives 8 and a count of -1 gives 0.
  if constexpr (std::is_same_v<decltype(Count), std::nullptr_t>)
    return slots;
  else
    return std::clamp<Py_ssize_t>(g.*Count, 0, slots);
}

template <auto Array>
void* ElementAt(void* g, Py_ssize_t i) {
  // A negative i becomes a huge number in the cast, so the one comparison rejects it too. The
  // limit is the number of slots, not the count in use, so a view made earlier still finds its
  // record after the count drops, and gets null once the array itself is too short.
  auto& a = static_cast<TJGdata*>(g)->*Array;
  return static_cast<std::size_t>(i) < a.size() ? &a[static_cast<std::size_t>(i)] : nullptr;
}

// The locator of the views made by Get. The view keeps the TJGdata and an index instead of an
// element address, so it stays right when the array moves its storage to grow.
template <auto Array>
void* RecordAt(RecordObject* view) {
  return ElementAt<Array>(view->where, view->index);
}

// The view gets owner as the object to keep alive, and &g and i as the context that RecordAt reads
// back later.
template <auto Array>
PyObject* Get(PyObject* owner, TJGdata& g, Py_ssize_t i) {
  using E = ElementOf<Array>;
  if constexpr (kIsValue<E>)
    return ToPython((g.*Array)[static_cast<std::size_t>(i)]);
  else
    return NewRecordView(SpecOf<E>(), owner, RecordAt<Array>, &g, i);
}

// Returns 0, or -1 with a Python error, as the assignment slot expects.
template <auto Array, const char* Name>
int Set(TJGdata& g, Py_ssize_t i, PyObject* value) {
  using E = ElementOf<Array>;
  // The test must be made at compile time: the branches below bind or assign to an element, which
  // does not compile for an array whose operator[] gives no lvalue.
  if constexpr (!kWritable<Array>) {
    (void)g, (void)i, (void)value;
    PyErr_Format(PyExc_TypeError, "%s entries cannot be changed; SendMem appends one", Name);
    return -1;
  } else if constexpr (kIsValue<E>) {
    return FromPython(value, (g.*Array)[static_cast<std::size_t>(i)], Name) ? 0 : -1;
  } else {
    E& slot = (g.*Array)[static_cast<std::size_t>(i)];
    if (!IsRecord(value, SpecOf<E>())) {
      PyErr_Format(PyExc_TypeError, "%s items must be %s, not %.100s", Name, SpecOf<E>().name,
                   Py_TYPE(value)->tp_name);
      return -1;
    }
    // The value may be a view whose record is gone; RecordPtr has then set IndexError and the slot
    // is left as it was.
    const void* from = RecordPtr(value);
    if (!from) return -1;
    // A view of this same slot, as in a[0] = a[0], needs no copy. In other cases the record is
    // copied, so later changes to the value do not reach the array.
    if (from != &slot) slot = *static_cast<const E*>(from);
    return 0;
  }
}

template <auto Array, auto Count, const char* Name>
ArraySpec MakeArray(const char* span, const char* doc) {
  using E = ElementOf<Array>;
  const RecordSpec* record = nullptr;
  void* (*element)(void*, Py_ssize_t) = nullptr;
  // SpecOf is instantiated for record elements only. It keeps its spec in a function-local static,
  // so it can be called here while the constants of this file are still being initialised.
  if constexpr (!kIsValue<E>) {
    record = &SpecOf<E>();
    element = ElementAt<Array>;
  }
  return {Name, span, doc, Length<Array, Count>, Get<Array>, Set<Array, Name>, record, element};
}

// The name becomes a named array because a string literal cannot be a template argument.
// ARRAY(EntNo, ...) defines kEntNoName and kEntNo.
#define ARRAY(name, count, span, doc)     \
  constexpr char k##name##Name[] = #name; \
  const ArraySpec k##name = MakeArray<&TJGdata::name, count, k##name##Name>(span, doc);
// Derives the counter from the array's name, EntLine giving EntLineN. EntNo uses ARRAY directly
// because its counter is EntN.
#define COUNTED(name, span, doc) ARRAY(name, &TJGdata::name##N, span, doc)
#define FIXED(name, doc) ARRAY(name, nullptr, nullptr, doc)

FIXED(LGrpScale, "The scale of each layer group 0 to 15 (\"hs\").")
FIXED(Mojisyu, "The ten text types, numbered 1 to 10; entry 0 is unused.")
FIXED(RGB, "The \"hrgb\" values, numbered 1 to 356; entry 0 is unused.")
FIXED(IPoints, "The indicated points 1 to 99 (\"hp\"); entry 0 is never set by reading.")
FIXED(LGrpStat, "The number after each layer group's key (\"lg\"), 16 entries.")
FIXED(LGrpName, "The layer-group names (\"lgn\"), 16 entries.")
FIXED(LayStat, "The number after each layer's key (\"ly\"), index group * 16 + layer.")
FIXED(LayName, "The layer names (\"lyn\"), index group * 16 + layer.")
ARRAY(EntNo, &TJGdata::EntN, "Order", "The drawing order: every entity's kind and index, EntN entries.")
COUNTED(EntLine, "Lines", "The line segments (kind 1), EntLineN records.")
COUNTED(EntCirc, "Circles", "The circles (kind 2), EntCircN records.")
COUNTED(EntArc, "Arcs", "The arcs (kind 3), EntArcN records.")
COUNTED(EntText, "Texts", "The texts (kind 4), EntTextN records.")
COUNTED(EntPnt, "Points", "The points (kind 5), EntPntN records.")
COUNTED(EntMark, "Marks", "The marks (kind 6), EntMarkN records.")
COUNTED(EntDim, "Dims", "The dimensions (kind 7), EntDimN records.")
COUNTED(EntBlk, "Blocks", "The block insertions (kind 8), EntBlkN records.")
COUNTED(EntSld2, "Solids2", "The two-point solids (kind 9), EntSld2N records.")
COUNTED(EntSld3, "Solids3", "The three-point solids (kind 10), EntSld3N records.")
COUNTED(EntSld4, "Solids4", "The four-point solids (kind 11), EntSld4N records.")
COUNTED(EntSldC, "SolidsC", "The circular solids of kind 12, EntSldCN records.")
COUNTED(EntSldE, "SolidsE", "The circular solids of kind 13, EntSldEN records.")
COUNTED(EntSldO, "SolidsO", "The circular solids with an inner radius of kind 14, EntSldON records.")
COUNTED(EntSldG, "SolidsG", "The circular solids with an inner radius of kind 15, EntSldGN records.")
COUNTED(t_Mem, "Commands", "The command buffer: the lines SaveTempFile will write, t_MemN entries.")
COUNTED(t_PLine, nullptr, "The polyline buffer of S_PLineSet, t_PLineN segments.")

#undef ARRAY
#undef COUNTED
#undef FIXED

// The array of each entity kind, by the kind number of TJwwEntNo.yn.
struct Kind {
  // The spelling of the kind's constant, which also becomes the name of the EntKind member.
  const char* name;
  const ArraySpec* array;
};
#define JWW_PY_KIND(kind, record, stem, name, steps) {#kind, &kEnt##stem},
// The empty first entry lets a kind number serve as the index without subtracting one.
const Kind kKinds[] = {{nullptr, nullptr}, JWW_ENTITY_KINDS(JWW_PY_KIND)};
#undef JWW_PY_KIND
// Counts the empty entry 0 too, so valid kind numbers run from 1 to kKindCount - 1.
constexpr Integer kKindCount = sizeof kKinds / sizeof kKinds[0];
// Compares the table's size with the last kind number; the order of the entries comes from
// JWW_ENTITY_KINDS.
static_assert(kKindCount == kSolidG + 1, "the kinds' table in the order of their numbers");
// Indexed by kind number like kKinds, with entry 0 left null. Each filled entry holds its own
// reference.
PyObject* gKindObjects[kKindCount];  // the EntKind members, made once

// ---- The sequence type ----------------------------------------------------------

struct ArrayObject {
  PyObject_HEAD
  PyObject* owner;
  // Not owned: the reference held on owner keeps the TJGdata's Python object alive.
  TJGdata* g;
  const ArraySpec* desc;
};

PyTypeObject* gArrayType = nullptr;
PyTypeObject* gEntityIteratorType = nullptr;

ArrayObject* AsArray(PyObject* o) { return reinterpret_cast<ArrayObject*>(o); }

Py_ssize_t ArrayLength(PyObject* self) { return AsArray(self)->desc->length(*AsArray(self)->g); }

// Turns a negative index into one from the start, in place, and sets IndexError when it is out of
// range. With 5 entries, -1 becomes 4, while -6 becomes -1 and is refused.
bool CheckIndex(PyObject* self, Py_ssize_t& i) {
  const Py_ssize_t n = ArrayLength(self);
  if (i < 0) i += n;
  if (i >= 0 && i < n) return true;
  PyErr_Format(PyExc_IndexError, "%s index out of range", AsArray(self)->desc->name);
  return false;
}

// Must not add the length again as CheckIndex does: with 5 entries, -6 arrives here as -1 and
// would wrongly give the last one. The type has no iterator slot of its own, so a for loop calls
// this with 0, 1, 2 and so on until the IndexError ends it.
PyObject* ArrayItem(PyObject* self, Py_ssize_t i) {
  ArrayObject* a = AsArray(self);
  // The sequence protocol has already counted a negative index from the end.
  if (i < 0 || i >= ArrayLength(self)) {
    PyErr_Format(PyExc_IndexError, "%s index out of range", a->desc->name);
    return nullptr;
  }
  return a->desc->get(a->owner, *a->g, i);
}

PyObject* ArraySubscript(PyObject* self, PyObject* key) {
  ArrayObject* a = AsArray(self);
  // A slice gives a new list, not another ArrayView; its record items are still views into the
  // array.
  if (PySlice_Check(key)) {
    Py_ssize_t start, stop, step;
    if (PySlice_Unpack(key, &start, &stop, &step) < 0) return nullptr;
    // Clips the bounds to the current length and returns the number of items. For [::-2] over 5
    // entries, start is 4 and n is 3, so the loop takes entries 4, 2 and 0.
    const Py_ssize_t n = PySlice_AdjustIndices(ArrayLength(self), &start, &stop, step);
    PyObject* list = PyList_New(n);
    for (Py_ssize_t k = 0; list && k < n; ++k) {
      PyObject* item = a->desc->get(a->owner, *a->g, start + k * step);
      // Clearing the list ends the loop, and null is returned with the error that get set. The
      // slots not yet filled are null, which the list's destruction allows.
      if (!item) Py_CLEAR(list);
      else PyList_SET_ITEM(list, k, item);
    }
    return list;
  }
  Py_ssize_t i = PyNumber_AsSsize_t(key, PyExc_IndexError);
  // -1 is also a valid index, so only a pending exception tells a failed conversion from it.
  if (i == -1 && PyErr_Occurred()) return nullptr;
  if (!CheckIndex(self, i)) return nullptr;
  return a->desc->get(a->owner, *a->g, i);
}

int ArrayAssign(PyObject* self, PyObject* key, PyObject* value) {
  ArrayObject* a = AsArray(self);
  // A null value means del a[i]. Slices are refused here as well, since a slice object is not an
  // index.
  if (!value || !PyIndex_Check(key)) {
    PyErr_Format(PyExc_TypeError, "%s takes only single items by index; its length is fixed",
                 a->desc->name);
    return -1;
  }
  Py_ssize_t i = PyNumber_AsSsize_t(key, PyExc_IndexError);
  if (i == -1 && PyErr_Occurred()) return -1;
  if (!CheckIndex(self, i)) return -1;
  return Contained([&] { return a->desc->set(*a->g, i, value); }, -1);
}

// The records in use lie one after another from the array's first slot.
bool RecordsInUse(PyObject* self, const void*& first, Py_ssize_t& n) {
  ArrayObject* a = AsArray(self);
  if (!a->desc->record) {
    PyErr_Format(PyExc_TypeError, "%s holds plain values, no fields: list() gives them",
                 a->desc->name);
    return false;
  }
  n = ArrayLength(self);
  // An empty array succeeds with a null first and n of 0, and element is not called.
  first = n > 0 ? a->desc->element(a->g, 0) : nullptr;
  return true;
}

PyObject* ArrayColumn(PyObject* self, PyObject* path) {
  const void* first;
  Py_ssize_t n;
  if (!RecordsInUse(self, first, n)) return nullptr;
  return Contained([&] { return Column(*AsArray(self)->desc->record, path, first, n); },
                   static_cast<PyObject*>(nullptr));
}

PyObject* ArrayColumns(PyObject* self, PyObject*) {
  const void* first;
  Py_ssize_t n;
  if (!RecordsInUse(self, first, n)) return nullptr;
  return Contained([&] { return Columns(*AsArray(self)->desc->record, first, n); },
                   static_cast<PyObject*>(nullptr));
}

// The type's method descriptors point at these entries, so the table must live as long as the
// type.
PyMethodDef kArrayMethods[] = {
    {"column", ArrayColumn, METH_O,
     "column(path) -> memoryview | list\n\nOne field of every record in use, copied out at "
     "once; path is a field name or a dotted path (\"x1\", \"att.Col\", \"txt.st\"). A "
     "read-only memoryview of format 'i' for an integer field, of 'd' for a real one (for "
     "sum(), min(), array.array or numpy), a list of bool or str for the others."},
    {"columns", ArrayColumns, METH_NOARGS,
     "columns() -> dict\n\nEvery field of every record in use, nested records' included, as "
     "{path: column} (see column()), made in one pass over the records."},
    {nullptr, nullptr, 0, nullptr},
};

// For three line segments this gives <TJGdata.EntLine: 3 TJwwEntLine>.
PyObject* ArrayRepr(PyObject* self) {
  ArrayObject* a = AsArray(self);
  return PyUnicode_FromFormat("<TJGdata.%s: %zd %s>", a->desc->name, ArrayLength(self),
                              a->desc->record ? a->desc->record->name : "values");
}

void ArrayDealloc(PyObject* self) {
  Py_DECREF(AsArray(self)->owner);
  // The type is read before the object is freed and released last, because each instance of a heap
  // type holds a reference to its type.
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

// ---- The drawing-order iterator -------------------------------------------------

struct EntityIteratorObject {
  PyObject_HEAD
  PyObject* owner;
  TJGdata* g;
  // The index in EntNo of the entry to give next.
  Py_ssize_t pos;
};

PyObject* NextEntity(PyObject* self) {
  auto* it = reinterpret_cast<EntityIteratorObject*>(self);
  TJGdata& g = *it->g;
  // Null without an exception set ends the iteration. The length is read at each step, so entries
  // added during a loop are still reached.
  if (it->pos >= kEntNo.length(g)) return nullptr;
  // Copies the entry and moves on at once, so an entry whose pair cannot be built is not tried
  // again.
  const TJwwEntNo e = g.EntNo[static_cast<std::size_t>(it->pos++)];
  PyObject* kind;
  PyObject* record;
  // A kind number outside the table is given as a plain int with None for the record.
  if (e.yn > 0 && e.yn < kKindCount) {
    kind = Py_NewRef(gKindObjects[e.yn]);
    const ArraySpec& a = *kKinds[e.yn].array;
    // The entry's index counts from 0 and must lie in the part in use: with 3 lines in use, 2
    // gives a view and 3 gives None.
    record = e.no >= 0 && e.no < a.length(g) ? a.get(it->owner, g, e.no) : Py_NewRef(Py_None);
  } else {
    kind = PyLong_FromLong(e.yn);
    record = Py_NewRef(Py_None);
  }
  // Either one may have failed, so the one that was made has to be released.
  if (!kind || !record) {
    Py_XDECREF(kind);
    Py_XDECREF(record);
    return nullptr;
  }
  PyObject* pair = PyTuple_New(2);
  if (!pair) {
    Py_DECREF(kind);
    Py_DECREF(record);
    return nullptr;
  }
  // The tuple takes over both references, so they are not released here.
  PyTuple_SET_ITEM(pair, 0, kind);
  PyTuple_SET_ITEM(pair, 1, record);
  return pair;
}

void EntityIteratorDealloc(PyObject* self) {
  Py_DECREF(reinterpret_cast<EntityIteratorObject*>(self)->owner);
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

PyTypeObject* MakeType(const char* name, const char* doc, int size, unsigned flags,
                       PyType_Slot* slots) {
  // Copies the slots up to the terminating zero entry, so that the doc slot can be added before a
  // new terminator. The caller's array is needed only during this call.
  std::vector<PyType_Slot> all(slots, slots + [&] { int n = 0; while (slots[n].slot) ++n; return n; }());
  all.push_back({Py_tp_doc, const_cast<char*>(doc)});
  all.push_back({0, nullptr});
  PyType_Spec desc{name, size, 0, flags, all.data()};
  return reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&desc));
}

// Builds a list of (name, number) pairs, passes it to enum.IntEnum to make EntKind, and keeps the
// members by number for NextEntity. Entry 0 has no name, so the loops start at 1.
bool MakeKinds(PyObject* module) {
  PyObject* members = PyList_New(0);
  for (Integer k = 1; members && k < kKindCount; ++k) {
    PyObject* item = Py_BuildValue("(si)", kKinds[k].name, k);
    // Clearing members ends the loop and is also what reports the failure after it.
    if (!item || PyList_Append(members, item) < 0) Py_CLEAR(members);
    Py_XDECREF(item);
  }
  if (!members) return false;
  PyObject* enumModule = PyImport_ImportModule("enum");
  PyObject* kinds = enumModule ? PyObject_CallMethod(enumModule, "IntEnum", "(sO)", "EntKind",
                                                     members)
                               : nullptr;
  Py_XDECREF(enumModule);
  Py_DECREF(members);
  if (!kinds) return false;
  bool ok = PyObject_SetAttrString(kinds, "__module__", PyModule_GetNameObject(module)) == 0;
  for (Integer k = 1; ok && k < kKindCount; ++k)
    ok = (gKindObjects[k] = PyObject_GetAttrString(kinds, kKinds[k].name)) != nullptr;
  // The module takes a reference of its own, so the local one is released either way.
  ok = ok && PyModule_AddObjectRef(module, "EntKind", kinds) == 0;
  Py_DECREF(kinds);
  return ok;
}

}  // namespace

// The closing null lets callers walk the list without a count. An array defined above is reached
// through this list only if it is entered here too.
const ArraySpec* const kArrays[] = {
    &kLGrpScale, &kMojisyu, &kRGB,     &kIPoints, &kLGrpStat, &kLGrpName, &kLayStat,
    &kLayName,   &kEntNo,   &kEntLine, &kEntCirc, &kEntArc,   &kEntText,  &kEntPnt,
    &kEntMark,   &kEntDim,  &kEntBlk,  &kEntSld2, &kEntSld3,  &kEntSld4,  &kEntSldC,
    &kEntSldE,   &kEntSldO, &kEntSldG, &kt_Mem,   &kt_PLine,  nullptr,
};

// The header only declares ArraySpec, so other files read its fields through these functions.
const char* ArrayName(const ArraySpec& a) { return a.name; }
const char* ArraySpanName(const ArraySpec& a) { return a.span; }
const char* ArrayDoc(const ArraySpec& a) { return a.doc; }

PyObject* NewArrayView(const ArraySpec& a, PyObject* owner, TJGdata& g) {
  // PyObject_New sets up only the object header, so each field below must be assigned before the
  // object is handed out.
  auto* o = PyObject_New(ArrayObject, gArrayType);
  if (!o) return nullptr;
  o->owner = Py_NewRef(owner);
  o->g = &g;
  o->desc = &a;
  return reinterpret_cast<PyObject*>(o);
}

PyObject* NewEntityIterator(PyObject* owner, TJGdata& g) {
  auto* o = PyObject_New(EntityIteratorObject, gEntityIteratorType);
  if (!o) return nullptr;
  o->owner = Py_NewRef(owner);
  o->g = &g;
  o->pos = 0;
  return reinterpret_cast<PyObject*>(o);
}

PyObject* NewSunLineView(PyObject* owner, TJGdata& g) {
  // EntSunLine is a single member and not an array element, so the locator ignores the view's
  // index and the 0 is a filler.
  return NewRecordView(
      SpecOf<TJwwEntLine>(), owner,
      [](RecordObject* v) -> void* { return &static_cast<TJGdata*>(v->where)->EntSunLine; }, &g,
      0);
}

bool AddSequenceTypes(PyObject* module) {
  // The sequence slots provide iteration and indexing from C, the mapping slots provide a[i] with
  // slices and assignment.
  PyType_Slot arraySlots[] = {
      {Py_sq_length, reinterpret_cast<void*>(ArrayLength)},
      {Py_sq_item, reinterpret_cast<void*>(ArrayItem)},
      {Py_mp_length, reinterpret_cast<void*>(ArrayLength)},
      {Py_mp_subscript, reinterpret_cast<void*>(ArraySubscript)},
      {Py_mp_ass_subscript, reinterpret_cast<void*>(ArrayAssign)},
      {Py_tp_repr, reinterpret_cast<void*>(ArrayRepr)},
      {Py_tp_methods, kArrayMethods},
      {Py_tp_dealloc, reinterpret_cast<void*>(ArrayDealloc)},
      {0, nullptr},
  };
  // Py_TPFLAGS_SEQUENCE lets an ArrayView match sequence patterns in a match statement.
  gArrayType = MakeType("jwwgaibu.ArrayView",
                        "One of TJGdata's arrays: its counted part, read afresh at every use.",
                        sizeof(ArrayObject), Py_TPFLAGS_DEFAULT | Py_TPFLAGS_SEQUENCE, arraySlots);
  PyType_Slot iteratorSlots[] = {
      {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
      {Py_tp_iternext, reinterpret_cast<void*>(NextEntity)},
      {Py_tp_dealloc, reinterpret_cast<void*>(EntityIteratorDealloc)},
      {0, nullptr},
  };
  gEntityIteratorType = MakeType("jwwgaibu.EntityIterator",
                                 "The drawing order as (kind, record) pairs.",
                                 sizeof(EntityIteratorObject), Py_TPFLAGS_DEFAULT, iteratorSlots);
  if (!gArrayType || !gEntityIteratorType) return false;
  // isinstance(jg.EntLine, collections.abc.Sequence) holds, and its mixins apply.
  PyObject* abc = PyImport_ImportModule("collections.abc");
  PyObject* registered =
      abc ? PyObject_CallMethod(PyObject_GetAttrString(abc, "Sequence"), "register", "O",
                                gArrayType)
          : nullptr;
  Py_XDECREF(abc);
  if (!registered) return false;
  Py_DECREF(registered);
  // Only ArrayView and EntKind become module attributes; the iterator type is reached through the
  // objects NewEntityIterator makes.
  return PyModule_AddObjectRef(module, "ArrayView", reinterpret_cast<PyObject*>(gArrayType)) == 0 &&
         MakeKinds(module);
}

}  // namespace pyjww

}  // namespace jww
