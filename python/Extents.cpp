/*
 * Gives Python the bounding box of one entity record. BoundsOf tries the entity types in turn
 * through BoundsAs, which checks the Python type, fetches the C++ record behind the object and
 * lets the library's Bounds measure it; an object of another type ends in a TypeError. AddExtents
 * registers the result class, with read-only properties, and the function itself.
 */
#include "Extents.h"

#include <string>

#include "Docs.h"
#include "Records.h"

namespace py = pybind11;
using namespace py::literals;

namespace jww::pyjww {
namespace {

// The box of a record of type T, when the record is one.
template <class T, class... Kind>
bool BoundsAs(PyObject* record, jww::BoundingBox& out, Kind... kind) {
  // False means only "not this type" and lets the chain in BoundsOf go on; a record that can no
  // longer be reached throws instead.
  if (!IsRecord(record, SpecOf<T>())) return false;
  const void* p = RecordPtr(record);
  if (!p) throw py::error_already_set();
  // The pack is empty except for TJwwEntSldC, so only that type's Bounds receives a kind.
  out = jww::Bounds(*static_cast<const T*>(p), kind...);
  return true;
}

jww::BoundingBox BoundsOf(py::handle record, Integer kind) {
  jww::BoundingBox box;
  PyObject* r = record.ptr();
  // IsRecord compares exact types, so at most one call fills the box and the order of the calls
  // does not matter.
  const bool known =
      BoundsAs<TJwwEntLine>(r, box) || BoundsAs<TJwwEntCircle>(r, box) ||
      BoundsAs<TJwwEntArc>(r, box) || BoundsAs<TJwwEntText>(r, box) ||
      BoundsAs<TJwwEntPnt>(r, box) || BoundsAs<TJwwEntMark>(r, box) ||
      BoundsAs<TJwwEntDim>(r, box) || BoundsAs<TJwwEntBlk>(r, box) ||
      BoundsAs<TJwwEntSld2>(r, box) || BoundsAs<TJwwEntSld3>(r, box) ||
      BoundsAs<TJwwEntSld4>(r, box) || BoundsAs<TJwwEntSldC>(r, box, kind) ||
      BoundsAs<TJwwEntSldD>(r, box);
  if (!known)
    throw py::type_error(std::string("Bounds takes an entity record, not ") + Py_TYPE(r)->tp_name);
  return box;
}

}  // namespace

void AddExtents(py::module_& m) {
  using jww::BoundingBox;
  py::class_<BoundingBox>(m, "BoundingBox",
                          "An axis-parallel box from (x1, y1), the lower left corner, to (x2, y2), "
                          "the upper right; an empty one holds nothing (its corners are 0).")
      .def_readonly("x1", &BoundingBox::x1)
      .def_readonly("y1", &BoundingBox::y1)
      .def_readonly("x2", &BoundingBox::x2)
      .def_readonly("y2", &BoundingBox::y2)
      .def_readonly("empty", &BoundingBox::empty)
      .def_property_readonly("width", &BoundingBox::Width)
      .def_property_readonly("height", &BoundingBox::Height)
      .def_property_readonly("centre_x", &BoundingBox::CentreX)
      .def_property_readonly("centre_y", &BoundingBox::CentreY)
      .def("__repr__", [](const BoundingBox& b) {
        return b.empty ? std::string("BoundingBox(empty)")
                       : py::str("BoundingBox({}, {}, {}, {})")
                             .format(b.x1, b.y1, b.x2, b.y2)
                             .cast<std::string>();
      });
  m.def("Bounds", &BoundsOf, "record"_a, "kind"_a = 12,
        (std::string(Doc("", "Bounds")) +
         " kind tells a TJwwEntSldC of kind 12 (a sector) from one of kind 13.")
            .c_str());
}

}  // namespace jww::pyjww
