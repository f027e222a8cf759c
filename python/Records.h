// The library's plain records as Python classes. A record object either holds a
// record of its own (made in Python, or a copy) or is a view of one that lives
// elsewhere: in a TJGdata array, or inside another record. A view finds its
// record again at every use, so it never outlives the memory it shows: after the
// array is released it raises IndexError instead.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "exchange/JwwRecords.h"
#include "Docs.h"

namespace jww {

namespace pyjww {

enum class FieldKind { Integer, Real, Boolean, Text, Record };

struct RecordSpec;

struct FieldSpec {
  const char* name;
  FieldKind kind;
  std::size_t offset;        // where the field lies inside a record of its type
  const RecordSpec* record;  // the field's type when kind is Record
  const char* doc;
  std::string qualified;     // "TJwwEntLine.x1", for messages
  void* At(void* r) const { return static_cast<char*>(r) + offset; }
};

struct RecordSpec {
  const char* name;
  const char* doc;
  std::size_t size;
  void (*construct)(void*);
  void (*destroy)(void*);
  void (*copy)(void* to, const void* from);
  bool (*equal)(const void* a, const void* b);
  std::vector<FieldSpec> fields;
  std::vector<PyGetSetDef> getset;  // made from fields when the type is made
  PyTypeObject* type = nullptr;
  std::string type_name;            // "jwwgaibu." and the name, kept for the type
};

struct RecordObject;
// Where a view's record is now, or null when it is gone.
using Locator = void* (*)(RecordObject* view);

struct RecordObject {
  PyObject_VAR_HEAD
  const RecordSpec* desc;
  PyObject* keep;  // the object whose memory holds the record; null when it is our own
  Locator locate;
  void* where;     // the locator's context: a TJGdata, or the field of the record in keep
  Py_ssize_t index;
};

// The kind of a field of type T.
template <class T>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<T, Integer>)
    return FieldKind::Integer;
  else if constexpr (std::is_same_v<T, Double>)
    return FieldKind::Real;
  else if constexpr (std::is_same_v<T, Boolean>)
    return FieldKind::Boolean;
  else if constexpr (std::is_same_v<T, string>)
    return FieldKind::Text;
  else
    return FieldKind::Record;
}

template <class T>
const RecordSpec& SpecOf();

// A record type as the records' table describes it, with its contract and its
// fields' from the header; a field the header says nothing of (an entity's
// att) takes its own type's.
template <jww::DescribedRecord T>
RecordSpec MakeSpec() {
  const char* name = jww::RecordFields<T>::kName;
  RecordSpec s{name,
               Doc("", name),
               sizeof(T),
               [](void* p) { new (p) T{}; },
               [](void* p) { static_cast<T*>(p)->~T(); },
               [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); },
               [](const void* a, const void* b) {
                 return *static_cast<const T*>(a) == *static_cast<const T*>(b);
               },
               {},
               {},
               nullptr,
               std::string("jwwgaibu.") + name};
  // Where each field lies, measured on a default record.
  const T probe{};
  jww::ForEachField(probe, [&](const char* field, const auto& v) {
    using F = std::remove_cvref_t<decltype(v)>;
    FieldSpec f{field, KindOf<F>(),
                static_cast<std::size_t>(reinterpret_cast<const char*>(&v) -
                                         reinterpret_cast<const char*>(&probe)),
                nullptr, Doc(name, field), std::string(name) + "." + field};
    if constexpr (jww::DescribedRecord<F>) {
      f.record = &SpecOf<F>();
      if (!*f.doc) f.doc = f.record->doc;
    }
    s.fields.push_back(std::move(f));
  });
  return s;
}

// The desc of each record type of the library.
template <class T>
const RecordSpec& SpecOf() {
  static const RecordSpec s = MakeSpec<T>();
  return s;
}

// Makes every record type and adds it to the module; false with a Python error.
bool AddRecordTypes(PyObject* module);

// A view of a record found by locate(where, index); keep stays alive with it.
PyObject* NewRecordView(const RecordSpec& desc, PyObject* keep, Locator locate, void* where,
                        Py_ssize_t index);

// A record of its own holding a copy of the record at from.
PyObject* NewRecordCopy(const RecordSpec& desc, const void* from);

// Whether o is a record object of desc's type.
bool IsRecord(PyObject* o, const RecordSpec& desc);

// The record o shows, or null with IndexError set when it is gone.
void* RecordPtr(PyObject* o);

}  // namespace pyjww

}  // namespace jww
