// A form's declaration as the kit keeps it: the title and the fields in order,
// each with its initial value as text. Every value of a field travels as the
// text a person would type: a number as written, a choice as its item's text, a
// check box as "1" or "0". The dialog, the memory file and the headless answers
// all speak these texts, so one check decides for all three. A field may take
// its value from the drawing instead: its text is made once the drawing is read.
#pragma once

#include <string>
#include <vector>

#include "form/JwwForm.h"

namespace jww::detail::form {

enum class FieldKind { Real, Integer, Text, Choice, CheckBox };

struct Field {
  FieldKind kind = FieldKind::Text;
  std::string key;
  std::u16string label;
  std::u16string unit;
  std::u16string initial;  // the value offered when nothing is remembered
  FormCheck check;
  std::vector<std::u16string> items;  // a choice's items
  TextFromDrawing fromDrawing = {};   // the value's text from the drawing, if it comes from there
  FormOffer offer = FormOffer::Remembered;
};

inline constexpr std::u16string_view kChecked = u"1";
inline constexpr std::u16string_view kUnchecked = u"0";

}  // namespace jww::detail::form

namespace jww {

struct Form::Declaration {
  std::u16string title;
  std::vector<detail::form::Field> fields;
  bool preview = false;          // AddPreview was called
  bool memorySet = false;        // SetMemoryFile was called
  std::u16string memoryFile;     // its path; empty: nothing is kept
  std::string declarationError;  // the first broken rule of the declaration, UTF-8
};

}  // namespace jww
