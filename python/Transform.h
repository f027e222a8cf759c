// jwwgaibu.Transform: the transforms of the plane, their effect on records, and
// the re-emission through one (S_EntAll and S_EntAllp's transform argument).
#pragma once

#include <pybind11/pybind11.h>

#include "exchange/JwwTransform.h"

namespace jww::pyjww {

// Adds the class Transform to the module.
void AddTransform(pybind11::module_& m);

}  // namespace jww::pyjww
