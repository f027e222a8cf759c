// Helpers that the library's test programs share: lines fed to the reader as
// OpenTempFile feeds them, the command buffer's entries in use, and records
// shown field by field in gtest's messages.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"

namespace jww {

// gtest shows a record as its fields, by the records' table.
template <DescribedRecord R>
void PrintTo(const R& r, std::ostream* os) {
  *os << RecordFields<R>::kName << "{";
  const char* between = "";
  ForEachField(r, [&](const char* name, const auto& v) {
    *os << between << name << "=" << ::testing::PrintToString(v);
    between = ", ";
  });
  *os << "}";
}

using Lines = std::vector<std::u16string>;

// UTF-8 literals as lines.
inline Lines L(std::initializer_list<const char*> lines) {
  Lines out;
  for (const char* l : lines) out.push_back(U16(l));
  return out;
}

// Hands each line to the reader, as OpenTempFile does with a file's lines.
inline void Feed(TJGdata& g, std::initializer_list<const char*> lines) {
  for (const char* l : lines) TJGdataProbe::ReadTempLine(g, U16(l));
}
inline void Feed(TJGdata& g, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) TJGdataProbe::ReadTempLine(g, U16(l));
}

// The command buffer's entries in use, in buffer order.
inline Lines Entries(const TJGdata& g) {
  return Lines(g.t_Mem.begin(), g.t_Mem.begin() + g.t_MemN);
}

}  // namespace jww
