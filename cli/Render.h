// The entities of a drawing as an SVG picture, y axis pointing up, fitted to the
// drawing with a margin.
#pragma once

#include <string>

#include "exchange/JwwGaibu.h"

namespace jww {

namespace cli {

// Picture of every entity in the store (the colour table is the builders' one).
std::string RenderSvg(TJGdata& g);

}  // namespace cli

}  // namespace jww
