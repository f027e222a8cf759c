// jwwgaibu.BoundingBox, jwwgaibu.Bounds(record) and TJGdata.extents(): the
// extents of records and of the selection.
#pragma once

#include <pybind11/pybind11.h>

#include "exchange/JwwExtents.h"

namespace jww::pyjww {

// Adds BoundingBox and Bounds to the module.
void AddExtents(pybind11::module_& m);

}  // namespace jww::pyjww
