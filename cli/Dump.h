// The whole state of one TJGdata as a single line of JSON.
#pragma once

#include <string>

#include "exchange/JwwGaibu.h"

namespace jww {

namespace cli {

// Every field under its declared name, the private attribute fields included;
// fixed tables in full, entity arrays and buffers up to their counts.
std::string DumpState(const TJGdata& g);

}  // namespace cli

}  // namespace jww
