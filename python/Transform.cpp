/*
 * Makes jww::Transform a Python class and lets it act on entity records. A record passed from
 * Python is checked against the known record types, read through its C++ pointer, and its image is
 * copied into a newly made record. Corners and TextBox follow the same path for one record type
 * each and give a solid or a tuple of points. A wrong type raises TypeError, while a null from the
 * record helpers passes on the Python error they have set. AddTransform registers everything and
 * has to run once on the module before Python can use it.
 */
#include "Transform.h"

#include <pybind11/stl.h>

#include <string>
#include <utility>

#include "Docs.h"
#include "Records.h"
#include "Values.h"
#include "python/EntityKinds.h"

namespace py = pybind11;
using namespace py::literals;

namespace jww::pyjww {
namespace {

// The image of a record of type T under t, as a new record of its own.
template <class T>
bool ApplyAs(const jww::Transform& t, PyObject* record, PyObject*& out) {
  // False here means only that the type did not match, and no Python error is set, so the caller
  // can go on to the next type. A failure after a match throws instead, which ends the search.
  if (!IsRecord(record, SpecOf<T>())) return false;
  const void* p = RecordPtr(record);
  if (!p) throw py::error_already_set();
  // The image is a local value, and the new record is made from it, so the caller's record is only
  // read.
  const T image = t.Apply(*static_cast<const T*>(p));
  out = NewRecordCopy(SpecOf<T>(), &image);
  if (!out) throw py::error_already_set();
  return true;
}

py::object Apply(const jww::Transform& t, py::handle record) {
  PyObject* out = nullptr;
  // Every kind's record; where two kinds share one, its second try adds nothing.
#define APPLY_AS(kind, Record, stem, name, steps) ApplyAs<Record>(t, record.ptr(), out) ||
  // Expands to one ApplyAs call per kind, joined by || and closed by the final false. The first
  // match stops the chain: a TJwwEntArc fails as a line and as a circle, succeeds on the third
  // try, and the later kinds are not tested.
  const bool known = JWW_ENTITY_KINDS(APPLY_AS) false;
#undef APPLY_AS
  if (!known)
    throw py::type_error(std::string("Transform.Apply takes an entity record, not ") +
                         Py_TYPE(record.ptr())->tp_name);
  // out already owns its reference, so it is stolen; borrowing would add a second one and the
  // record would never be freed.
  return py::reinterpret_steal<py::object>(out);
}

// Kept apart from Apply because the result has another type than the argument: a two-point solid
// goes in and a four-point one comes out, which ApplyAs, with one T for both, cannot express.
py::object Corners(const jww::Transform& t, py::handle record) {
  if (!IsRecord(record.ptr(), SpecOf<TJwwEntSld2>()))
    throw py::type_error(std::string("Transform.Corners takes a TJwwEntSld2, not ") +
                         Py_TYPE(record.ptr())->tp_name);
  const void* p = RecordPtr(record.ptr());
  if (!p) throw py::error_already_set();
  const TJwwEntSld4 image = t.Corners(*static_cast<const TJwwEntSld2*>(p));
  PyObject* out = NewRecordCopy(SpecOf<TJwwEntSld4>(), &image);
  if (!out) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(out);
}

py::object TextBoxOf(py::handle record) {
  if (!IsRecord(record.ptr(), SpecOf<TJwwEntText>()))
    throw py::type_error(std::string("TextBox takes a TJwwEntText, not ") +
                         Py_TYPE(record.ptr())->tp_name);
  const void* p = RecordPtr(record.ptr());
  if (!p) throw py::error_already_set();
  const jww::TextCorners b = jww::TextBox(*static_cast<const TJwwEntText*>(p));
  return py::make_tuple(py::make_tuple(b.x1, b.y1), py::make_tuple(b.x2, b.y2),
                        py::make_tuple(b.x3, b.y3), py::make_tuple(b.x4, b.y4));
}

// Turns the method's name into the key for Doc, so the name must be spelled as Doc knows it.
#define DOC(name) Doc("Transform", #name)

}  // namespace

void AddTransform(py::module_& m) {
  using T = jww::Transform;
  py::class_<T> c(m, "Transform",
                  "A similarity of the plane: every point p goes to s * Q * p + b, s the factor "
                  "and Q a turn, mirrored or not. Angles in degrees, counter-clockwise. Made by "
                  "Translation, Rotation, Scaling and Mirror, combined with Then; Apply gives a "
                  "record's image, and S_EntAll(transform=...) re-emits the drawing through "
                  "one.");
  c.def(py::init<>(), "The identity: every point stays.");
  c.def_static("Translation", &T::Translation, "dx"_a, "dy"_a, DOC(Translation));
  // The centre defaults to the origin, so Rotation(90) takes (1, 0) to (0, 1).
  c.def_static("Rotation", &T::Rotation, "degrees"_a, "cx"_a = 0.0, "cy"_a = 0.0, DOC(Rotation));
  c.def_static("Scaling", &T::Scaling, "factor"_a, "cx"_a = 0.0, "cy"_a = 0.0, DOC(Scaling));
  c.def_static("Mirror", &T::Mirror, "x1"_a, "y1"_a, "x2"_a, "y2"_a, DOC(Mirror));
  c.def("Then", &T::Then, "next"_a, DOC(Then));
  c.def("Inverse", &T::Inverse, DOC(Inverse));
  c.def("Factor", &T::Factor, DOC(Factor));
  c.def("Turn", &T::Turn, DOC(Turn));
  c.def("Mirrors", &T::Mirrors, DOC(Mirrors));
  c.def("KeepsAxes", &T::KeepsAxes, DOC(KeepsAxes));
  c.def(
      "Point",
      [](const T& t, Double x, Double y) {
        // Point overwrites its arguments. x and y are the lambda's own copies, so the image is
        // handed back as a pair.
        t.Point(x, y);
        return std::make_pair(x, y);
      },
      "x"_a, "y"_a, "The image (x, y) of the point (x, y).");
  c.def(
      "Direction",
      [](const T& t, Double x, Double y) {
        t.Direction(x, y);
        return std::make_pair(x, y);
      },
      "x"_a, "y"_a, DOC(Direction));
  c.def("Angle", &T::Angle, "degrees"_a, DOC(Angle));
  c.def("Apply", &Apply, "record"_a,
        "The image of an entity record (TJwwEntLine ... TJwwEntSldD) as a new record of the "
        "same type; the record itself is not changed. Arcs and circular solids keep their "
        "flattening, their tilt becomes Angle(ka), a mirror reverses the sweep. A text is "
        "never mirror-written: mirrored, it occupies the mirror image of its box (TextBox) "
        "and reads left to right in it, upright; a scaled text of a type 1 "
        "to 10 becomes the free size of its scaled size. A dimension's measured text becomes "
        "the new length. A block insertion moves its insertion point. A two-point solid is "
        "right only while KeepsAxes(): Corners gives it for any transform.");
  c.def("Corners", &Corners, "record"_a, DOC(Corners));
  // The joined text is a temporary that lives until this statement ends; that is enough, as
  // pybind11 copies the docstring while it registers the function.
  m.def("TextBox", &TextBoxOf, "text"_a,
        (std::string(Doc("", "TextBox")) +
         "\n\nGives the four corners ((x1, y1), (x2, y2), (x3, y3), (x4, y4)): the start, "
         "the baseline's other end, above it, above the start. A dimension's text is its txt.")
            .c_str());
  // std::to_string writes six decimals, so a doubling without a turn shows as "<Transform factor
  // 2.000000, turn 0.000000>", and a factor below 0.0000005 shows as zero.
  c.def("__repr__", [](const T& t) {
    return "<Transform factor " + std::to_string(t.Factor()) + ", turn " +
           std::to_string(t.Turn()) + (t.Mirrors() ? ", mirrored>" : ">");
  });
}

#undef DOC

}  // namespace jww::pyjww
