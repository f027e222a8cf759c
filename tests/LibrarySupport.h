// Helpers that the library's test programs share: lines fed to the reader as
// OpenTempFile feeds them, and the command buffer's entries in use.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwProbe.h"

namespace jww {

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
