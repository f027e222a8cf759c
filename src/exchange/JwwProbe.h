// Access to TJGdata's private attribute state and private operations for the
// tests and the fuzz targets, on top of what the exchange program reads.
#pragma once

#include <string>

#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProgramAccess.h"

namespace jww {

struct TJGdataProbe : detail::ProgramAccess {
#define JWW_PROBE_ACCESSOR(name)                   \
  static auto& name(TJGdata& g) { return g.name; } \
  static const auto& name(const TJGdata& g) { return g.name; }
  JWW_ATTRIBUTE_FIELDS(JWW_PROBE_ACCESSOR)
#undef JWW_PROBE_ACCESSOR

  static void ReadTempLine(TJGdata& g, const string& line) { g.ReadTempLine(line); }
  static Integer ConvCol(TJGdata& g, Integer col) { return g.ConvCol(col); }
  static Integer ConvLtp(TJGdata& g, Integer ltp) { return g.ConvLtp(ltp); }
};

}  // namespace jww
