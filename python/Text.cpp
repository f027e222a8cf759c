#include "Text.h"

namespace jww {

namespace pyjww {

namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The code point that starts at s[i], and how many units it takes.
Py_UCS4 CodePointAt(const string& s, std::size_t i, std::size_t& units) {
  const char16_t u = s[i];
  if (IsHigh(u) && i + 1 < s.size() && IsLow(s[i + 1])) {
    units = 2;
    return 0x10000 + ((static_cast<Py_UCS4>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
  }
  units = 1;
  return u;
}

}  // namespace

PyObject* TextToStr(const string& s) {
  // First the length in code points and the widest one, which decide the str's
  // storage, then the code points themselves.
  Py_ssize_t length = 0;
  Py_UCS4 widest = 0;
  for (std::size_t i = 0, units = 0; i < s.size(); i += units) {
    const Py_UCS4 c = CodePointAt(s, i, units);
    if (c > widest) widest = c;
    ++length;
  }
  PyObject* str = PyUnicode_New(length, widest);
  if (!str) return nullptr;
  const int kind = PyUnicode_KIND(str);
  void* data = PyUnicode_DATA(str);
  Py_ssize_t k = 0;
  for (std::size_t i = 0, units = 0; i < s.size(); i += units)
    PyUnicode_WRITE(kind, data, k++, CodePointAt(s, i, units));
  return str;
}

bool StrToText(PyObject* o, string& out) {
  if (!PyUnicode_Check(o)) return false;
  const Py_ssize_t length = PyUnicode_GET_LENGTH(o);
  const int kind = PyUnicode_KIND(o);
  const void* data = PyUnicode_DATA(o);
  out.clear();
  out.reserve(static_cast<std::size_t>(length));
  for (Py_ssize_t i = 0; i < length; ++i) {
    Py_UCS4 c = PyUnicode_READ(kind, data, i);
    if (c > 0xFFFF) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return true;
}

}  // namespace pyjww

}  // namespace jww
