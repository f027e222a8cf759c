// The module jwwgaibu._form: the form kit (JwwExchange::Form) for Python, the
// same native dialog, memory file and headless answers as in C++. The package's
// jwwgaibu/form.py gives it Python's habits (answers as a dict, exceptions).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "Text.h"
#include "form/JwwForm.h"
#include "support/ToolServices.h"

namespace py = pybind11;
using namespace py::literals;

namespace jww::pyjww {

namespace {

const char* OutcomeName(jww::FormOutcome o) {
  switch (o) {
    case jww::FormOutcome::Ok:
      return "ok";
    case jww::FormOutcome::Cancel:
      return "cancel";
    case jww::FormOutcome::Refused:
      return "refused";
  }
  return "refused";
}

// Python's own error for an argument of another type, as a wrong type of any
// other argument gives.
jww::FormCheck CheckOrAny(const py::object& check) {
  if (check.is_none()) return jww::FormCheck();
  if (!py::isinstance<jww::FormCheck>(check)) {
    throw py::type_error("check must be a FormCheck or None, not " +
                         std::string(py::str(py::type::of(check).attr("__name__"))));
  }
  return check.cast<jww::FormCheck>();
}

}  // namespace

}  // namespace jww::pyjww

PYBIND11_MODULE(_form, m) {
  using jww::Form;
  using jww::FormAnswers;
  using jww::FormCheck;
  using jww::string;
  m.doc() = "The form kit of the exchange library (use jwwgaibu.Form).";
  m.attr("ANSWERS_VARIABLE") = jww::kFormAnswersVariable;
  m.def("memory_file_for", &jww::MemoryFileFor, "program_file"_a,
        "The memory file beside a program (or script): its path with the extension replaced "
        "by \".dat\".");

  py::class_<FormCheck>(m, "FormCheck",
                        "A check of a number field, with the message shown when a value fails "
                        "it; an empty message gets the kit's own, naming the bounds.")
      .def_static("greater_than", &FormCheck::GreaterThan, "bound"_a, "message"_a = string(),
                  "value > bound")
      .def_static("at_least", &FormCheck::AtLeast, "bound"_a, "message"_a = string(),
                  "value >= bound")
      .def_static("between", &FormCheck::Between, "low"_a, "high"_a, "message"_a = string(),
                  "low <= value <= high")
      .def("passes", &FormCheck::Passes, "value"_a, "Whether the value passes the check.")
      .def_property_readonly("message", &FormCheck::Message);

  py::class_<FormAnswers>(m, "FormAnswers")
      .def("real", &FormAnswers::GetReal, "key"_a)
      .def("integer", &FormAnswers::GetInteger, "key"_a)
      .def("text", &FormAnswers::GetText, "key"_a)
      .def("choice", &FormAnswers::GetChoice, "key"_a)
      .def("checked", &FormAnswers::GetChecked, "key"_a);

  py::class_<Form>(m, "Form")
      .def(py::init<string>(), "title"_a)
      .def(
          "add_real",
          [](Form& f, std::string key, string label, string unit, double value,
             const py::object& check) {
            f.AddReal(std::move(key), std::move(label), std::move(unit), value,
                      jww::pyjww::CheckOrAny(check));
          },
          "key"_a, "label"_a, "unit"_a, "value"_a, "check"_a)
      .def(
          "add_integer",
          [](Form& f, std::string key, string label, string unit, int value,
             const py::object& check) {
            f.AddInteger(std::move(key), std::move(label), std::move(unit), value,
                         jww::pyjww::CheckOrAny(check));
          },
          "key"_a, "label"_a, "unit"_a, "value"_a, "check"_a)
      .def(
          "add_text",
          [](Form& f, std::string key, string label, string value) {
            f.AddText(std::move(key), std::move(label), std::move(value));
          },
          "key"_a, "label"_a, "value"_a)
      .def(
          "add_choice",
          [](Form& f, std::string key, string label, std::vector<string> items, int index) {
            f.AddChoice(std::move(key), std::move(label), std::move(items), index);
          },
          "key"_a, "label"_a, "items"_a, "index"_a)
      .def(
          "add_check_box",
          [](Form& f, std::string key, string label, bool checked) {
            f.AddCheckBox(std::move(key), std::move(label), checked);
          },
          "key"_a, "label"_a, "checked"_a)
      .def(
          "set_memory_file", [](Form& f, string path) { f.SetMemoryFile(std::move(path)); },
          "path"_a)
      // (outcome, answers, refusal): outcome "ok", "cancel" or "refused".
      .def("ask", [](Form& f) {
        jww::FormResult r = f.Ask();
        return py::make_tuple(jww::pyjww::OutcomeName(r.outcome), std::move(r.answers), r.refusal);
      });
}
