// The whole state of one TJGdata as a single line of JSON.
#pragma once

#include <string>

#include "cli/Output.h"
#include "exchange/JwwGaibu.h"

namespace jww {

namespace cli {

// Every field under its declared name, the private attribute fields included;
// fixed tables in full, entity arrays and buffers up to their counts: handed
// to the sink in parts as it is made, so that a drawing of any size costs one
// part's memory beside it.
void WriteState(const TJGdata& g, TextSink& out);

// The same as one string.
std::string DumpState(const TJGdata& g);

}  // namespace cli

}  // namespace jww
