// The one place that decides how a field's value passes between Python and the
// library: Integer as a 32-bit int, Double as float (an int is taken too),
// Boolean as bool only, string as str. Record fields and TJGdata's own fields
// both go through here, so a wrong type fails the same way everywhere.
#pragma once

#include <pybind11/pybind11.h>

#include "support/MyFunc.h"

namespace pyjww {

// New references; null with a Python error set when memory runs out.
PyObject* ToPython(Integer v);
PyObject* ToPython(Double v);
PyObject* ToPython(Boolean v);
PyObject* ToPython(const string& v);

// The value of o for the field `what` (a name for the message); false with a
// TypeError set when o has the wrong type or an int does not fit 32 bits.
bool FromPython(PyObject* o, Integer& v, const char* what);
bool FromPython(PyObject* o, Double& v, const char* what);
bool FromPython(PyObject* o, Boolean& v, const char* what);
bool FromPython(PyObject* o, string& v, const char* what);

}  // namespace pyjww
