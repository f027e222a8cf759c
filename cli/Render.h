// The entities of a drawing as an SVG picture, y axis pointing up, fitted to the
// drawing with a margin: the scene's primitives (src/scene/) written as SVG.
#pragma once

#include <span>
#include <string>

#include "cli/Output.h"
#include "exchange/JwwGaibu.h"

namespace jww {

namespace cli {

// Picture of every entity in the store (the colour table is the builders' one),
// handed to the sink in parts as it is made.
void WriteSvg(TJGdata& g, TextSink& out);

// The pictures of several drawings (at least one) laid over each other in
// order, fitted to all of them; an empty picture is fitted to the first one's
// sheet.
void WriteSvg(std::span<TJGdata* const> drawings, TextSink& out);

// The same picture as one string.
std::string RenderSvg(TJGdata& g);

}  // namespace cli

}  // namespace jww
