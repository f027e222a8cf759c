/*
 * Converts single values between Python objects and the library's four basic types, with one
 * overload per type and direction. Each FromPython checks the Python type first and writes a
 * TypeError naming the field when the value is refused.
 */
#include "Values.h"

#include <limits>

#include "Text.h"

namespace jww {

namespace pyjww {

PyObject* ToPython(Integer v) { return PyLong_FromLong(v); }
PyObject* ToPython(Double v) { return PyFloat_FromDouble(v); }
PyObject* ToPython(Boolean v) { return PyBool_FromLong(v); }
PyObject* ToPython(const string& v) { return TextToStr(v); }

namespace {

// The result is false in every case, so a caller can set the error and return in one statement.
bool WrongType(PyObject* o, const char* what, const char* expected) {
  PyErr_Format(PyExc_TypeError, "%s must be %s, not %.100s", what, expected, Py_TYPE(o)->tp_name);
  return false;
}

}  // namespace

bool FromPython(PyObject* o, Integer& v, const char* what) {
  // bool is a subclass of int in Python, so True passes this test and gives 1.
  if (!PyLong_Check(o)) return WrongType(o, what, "an int");
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
  // On overflow the call returns -1, which is within range, so the flag must be tested too.
  // 2147483648 does not overflow 64 bits and is caught by the upper limit.
  if (overflow || n < std::numeric_limits<Integer>::min() ||
      n > std::numeric_limits<Integer>::max()) {
    PyErr_Format(PyExc_TypeError, "%s must be an int from -2147483648 to 2147483647", what);
    return false;
  }
  v = static_cast<Integer>(n);
  return true;
}

bool FromPython(PyObject* o, Double& v, const char* what) {
  if (PyFloat_Check(o)) {
    v = PyFloat_AS_DOUBLE(o);
    return true;
  }
  if (!PyLong_Check(o)) return WrongType(o, what, "a float");
  v = PyLong_AsDouble(o);
  // -1.0 is also a valid result; only a pending error tells it from a failure.
  if (v == -1.0 && PyErr_Occurred()) {  // an int beyond the range of a float
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "%s must be a float; this int is too large for one", what);
    return false;
  }
  return true;
}

bool FromPython(PyObject* o, Boolean& v, const char* what) {
  if (!PyBool_Check(o)) return WrongType(o, what, "a bool");
  v = o == Py_True;
  return true;
}

bool FromPython(PyObject* o, string& v, const char* what) {
  if (!StrToText(o, v)) return WrongType(o, what, "a str");
  return true;
}

}  // namespace pyjww

}  // namespace jww
