// TJGdata's arrays as Python sequences, and the drawing order as an iterator of
// (kind, record). A sequence shows the counted part of its array (len(EntLine) is
// EntLineN) and reads the array afresh at every use, so it stays right while the
// library grows the array; its records are views into the array.
#pragma once

#include <pybind11/pybind11.h>

#include "exchange/JwwGaibu.h"
#include "Records.h"

namespace jww {

namespace pyjww {

struct ArraySpec;

// Every array of TJGdata, in declared order, ending with null.
extern const ArraySpec* const kArrays[];
const char* ArrayName(const ArraySpec& a);
// The operation that gives the array's records in use ("Lines" for EntLine), or null.
const char* ArraySpanName(const ArraySpec& a);
const char* ArrayDoc(const ArraySpec& a);

// A new sequence over the array of g; owner is g's Python object.
PyObject* NewArrayView(const ArraySpec& a, PyObject* owner, TJGdata& g);

// A new iterator over g's drawing order giving (kind, record); a record is None
// where the entry names no record in use.
PyObject* NewEntityIterator(PyObject* owner, TJGdata& g);

// A view of the single record g.EntSunLine.
PyObject* NewSunLineView(PyObject* owner, TJGdata& g);

// Makes the sequence and iterator types and the EntKind enumeration (an IntEnum
// whose members the iterator gives as kinds); false with a Python error.
bool AddSequenceTypes(PyObject* module);

}  // namespace pyjww

}  // namespace jww
