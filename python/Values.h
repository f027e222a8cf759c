// The one place that decides how a field's value passes between Python and the
// library: Integer as a 32-bit int, Double as float (an int is taken too),
// Boolean as bool only, string as str. Record fields and TJGdata's own fields
// both go through here, so a wrong type fails the same way everywhere.
#pragma once

#include <pybind11/pybind11.h>

#include <exception>
#include <new>

#include "support/MyFunc.h"

namespace jww {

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

// Runs f at an entry point from the interpreter: a C++ exception (memory
// running out while a text or a column is made) becomes the Python error it
// stands for instead of crossing into the interpreter. Gives f's result, or
// failed with the error set.
template <class F, class R>
R Contained(F&& f, R failed) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
  }
  return failed;
}

}  // namespace pyjww

}  // namespace jww

namespace pybind11::detail {

// Integer arguments: an int outside 32 bits is refused as out of range
// (OverflowError) rather than as an argument of the wrong type; everything else
// as pybind11 decides for an int.
template <>
struct type_caster<jww::Integer> {
  PYBIND11_TYPE_CASTER(jww::Integer, const_name("int"));
  bool load(handle src, bool convert) {
    type_caster<long long> wide;
    if (!wide.load(src, convert)) {
      if (!PyLong_Check(src.ptr()) || PyBool_Check(src.ptr())) return false;
      PyErr_Clear();
      OutOfRange(src);  // beyond even 64 bits
    }
    const long long v = wide;
    if (v < -2147483648LL || v > 2147483647LL) OutOfRange(src);
    value = static_cast<jww::Integer>(v);
    return true;
  }
  static handle cast(jww::Integer v, return_value_policy, handle) {
    return PyLong_FromLong(v);
  }

 private:
  [[noreturn]] static void OutOfRange(handle src) {
    PyErr_Format(PyExc_OverflowError,
                 "%S is out of range: an int argument takes -2147483648 to 2147483647",
                 src.ptr());
    throw error_already_set();
  }
};

}  // namespace pybind11::detail
