// Texts between the library and Python. The library's texts are UTF-16 code
// units; a Python str holds code points, and may hold a lone surrogate as a code
// point of its own. A surrogate pair becomes one character and every lone
// surrogate stays what it is, so a text read from a file goes back to the file
// with the same code units.
#pragma once

#include <pybind11/pybind11.h>

#include "support/MyFunc.h"

namespace jww {

namespace pyjww {

// The text as a new str; null with a Python error set when memory runs out.
PyObject* TextToStr(const string& s);

// The code units of a str: characters above U+FFFF as surrogate pairs, others as
// one unit each. False, with no error set, when o is not a str.
bool StrToText(PyObject* o, string& out);

}  // namespace pyjww

}  // namespace jww

namespace pybind11::detail {

// Every text argument and result of the module goes through the conversion above
// rather than through UTF-8, which has no form for a lone surrogate.
template <>
struct type_caster<jww::string> {
  PYBIND11_TYPE_CASTER(jww::string, const_name("str"));
  bool load(handle src, bool) { return jww::pyjww::StrToText(src.ptr(), value); }
  static handle cast(const jww::string& s, return_value_policy, handle) {
    PyObject* o = jww::pyjww::TextToStr(s);
    if (!o) throw error_already_set();
    return o;
  }
};

}  // namespace pybind11::detail
