// The library's plain records as Python classes. A record object either holds a
// record of its own (made in Python, or a copy) or is a view of one that lives
// elsewhere: in a TJGdata array, or inside another record. A view finds its
// record again at every use, so it never outlives the memory it shows: after the
// array is released it raises IndexError instead.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "exchange/JwwRecords.h"

namespace jww {

namespace pyjww {

enum class FieldKind { Integer, Real, Boolean, Text, Record };

struct RecordSpec;

struct FieldSpec {
  const char* name;
  FieldKind kind;
  void* (*at)(void* record);  // the field inside a record of its type
  const RecordSpec* record;   // the field's type when kind is Record
  const char* doc;
  std::string qualified;      // "TJwwEntLine.x1", for messages
};

struct RecordSpec {
  const char* name;
  const char* doc;
  std::size_t size;
  void (*construct)(void*);
  void (*destroy)(void*);
  void (*copy)(void* to, const void* from);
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

// The desc of each record type of the library.
template <class T>
const RecordSpec& SpecOf();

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
