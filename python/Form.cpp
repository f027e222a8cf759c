// The module jwwgaibu._form: the form kit (JwwExchange::Form) for Python, the
// same native dialog, memory file and headless answers as in C++. The package's
// jwwgaibu/form.py gives it Python's habits (answers as a dict, exceptions):
// the Python functions it hands here (values and checks of the drawing, the
// draw function) catch what they raise themselves, so that nothing Python
// raises passes through the kit's C++ and its dialog's event loop. run_tool
// lets go of the interpreter while the kit asks, so that the preview pane's
// thread may call the draw function meanwhile; every call back into Python
// takes it again.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "form/JwwForm.h"
#include "support/ToolServices.h"
#include "Text.h"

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

jww::FormOffer OfferOf(bool always) {
  return always ? jww::FormOffer::Drawing : jww::FormOffer::Remembered;
}

// Calls a Python function of the tool, holding the interpreter.
template <class R, class... A>
R CallPython(const py::function& f, A&&... args) {
  py::gil_scoped_acquire held;
  return f(std::forward<A>(args)...).template cast<R>();
}

// The draw function for the run and for the preview. On the run's own drawing
// draw(answers) gives (write, message), as DrawResult holds them. On a scratch
// drawing of the preview, preview(answers) runs the tool's draw function on a
// Python drawing of its own, read as the run's was, and gives (write, lines):
// its command lines, sent here to the scratch drawing; None when it raised.
jww::DrawFunction RunDraw(const TJGdata& run, const py::function& draw,
                          const py::function& preview) {
  return [&run, draw, preview](TJGdata& target,
                               const jww::FormAnswers& answers) -> jww::DrawResult {
    py::gil_scoped_acquire held;
    if (&target == &run) {
      const auto [write, message] = draw(answers).cast<std::pair<bool, jww::string>>();
      return write ? jww::DrawResult(true) : jww::DrawResult::Cancel(message);
    }
    const py::object drawn = preview(answers);
    if (drawn.is_none()) throw std::runtime_error("the draw function raised");
    const auto [write, lines] = drawn.cast<std::pair<bool, std::vector<jww::string>>>();
    for (const jww::string& line : lines) target.SendMem(line);
    return jww::DrawResult(write);
  };
}

// The drawing the kit hands a Python function: the Python object is
// form.py's, which knows it by this capsule.
TJGdata& DrawingOf(const py::capsule& capsule) {
  return *static_cast<TJGdata*>(capsule.get_pointer());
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
      .def_static(
          "_with_drawing",
          [](py::function test) {
            return FormCheck::WithDrawing([test](const TJGdata&, double value) {
              return jww::pyjww::CallPython<string>(test, value);
            });
          },
          "test"_a)
      .def(
          "passes", [](const FormCheck& c, double value) { return c.Passes(value); }, "value"_a,
          "Whether the value passes the check (a check of the drawing: every finite value).")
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
          "_add_real_from_drawing",
          [](Form& f, std::string key, string label, string unit, py::function value,
             const py::object& check, bool always) {
            f.AddReal(
                std::move(key), std::move(label), std::move(unit),
                [value](const TJGdata&) { return jww::pyjww::CallPython<double>(value); },
                jww::pyjww::CheckOrAny(check), jww::pyjww::OfferOf(always));
          },
          "key"_a, "label"_a, "unit"_a, "value"_a, "check"_a, "always"_a)
      .def(
          "_add_integer_from_drawing",
          [](Form& f, std::string key, string label, string unit, py::function value,
             const py::object& check, bool always) {
            f.AddInteger(
                std::move(key), std::move(label), std::move(unit),
                [value](const TJGdata&) { return jww::pyjww::CallPython<int>(value); },
                jww::pyjww::CheckOrAny(check), jww::pyjww::OfferOf(always));
          },
          "key"_a, "label"_a, "unit"_a, "value"_a, "check"_a, "always"_a)
      .def(
          "_add_text_from_drawing",
          [](Form& f, std::string key, string label, py::function value, bool always) {
            f.AddText(
                std::move(key), std::move(label),
                [value](const TJGdata&) { return jww::pyjww::CallPython<string>(value); },
                jww::pyjww::OfferOf(always));
          },
          "key"_a, "label"_a, "value"_a, "always"_a)
      .def(
          "set_memory_file", [](Form& f, string path) { f.SetMemoryFile(std::move(path)); },
          "path"_a)
      .def("add_preview", [](Form& f) { f.AddPreview(); })
      // The run on the Python TJGdata of the capsule, with the draw functions
      // of RunDraw.
      .def(
          "run_tool",
          [](Form& f, const py::capsule& drawing, string path, const py::function& draw,
             const py::function& preview) {
            TJGdata& jg = jww::pyjww::DrawingOf(drawing);
            const jww::DrawFunction run = jww::pyjww::RunDraw(jg, draw, preview);
            py::gil_scoped_release asking;
            return jww::RunTool(f, jg, path, run);
          },
          "drawing"_a, "path"_a, "draw"_a, "preview"_a)
      // (outcome, answers, refusal): outcome "ok", "cancel" or "refused".
      .def("ask",
           [](Form& f, const py::object& drawing) {
             jww::FormResult r = drawing.is_none()
                                     ? f.Ask()
                                     : f.Ask(jww::pyjww::DrawingOf(drawing.cast<py::capsule>()));
             return py::make_tuple(jww::pyjww::OutcomeName(r.outcome), std::move(r.answers),
                                   r.refusal);
           },
           "drawing"_a = py::none());
}
