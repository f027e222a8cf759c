// The fields of records copied out column by column, in one pass over records
// that lie one after another: how a tool visits every record of a large drawing
// at the speed of the memory rather than of one Python object per field.
#pragma once

#include <pybind11/pybind11.h>

#include "Records.h"

namespace jww {

namespace pyjww {

// One field of the n records of desc's type from first on, named by its path
// ("x1", "att.Col", "txt.st"): a read-only memoryview of format 'i' for an
// Integer field, of 'd' for a Double field, a list of bool or str for the others. Null with ValueError
// set for a path that names no field holding a value.
PyObject* Column(const RecordSpec& desc, PyObject* path, const void* first, Py_ssize_t n);

// Every field that holds a value, nested records' included, as a dict of path
// to column, made in one pass.
PyObject* Columns(const RecordSpec& desc, const void* first, Py_ssize_t n);

}  // namespace pyjww

}  // namespace jww
