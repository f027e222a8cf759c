// The command buffer's mutators, for the library alone: a tool reads t_Mem and
// changes it only through TJGdata's commands.
#pragma once

#include <string_view>

#include "exchange/CommandBuffer.h"

namespace jww::detail {

struct CommandBufferWriting {
  static void Store(CommandBuffer& b, std::size_t index, std::u16string_view entry) {
    b.Store(index, entry);
  }
  static void StoreAscii(CommandBuffer& b, std::size_t index, std::string_view entry) {
    b.StoreAscii(index, entry);
  }
  static void Reserve(CommandBuffer& b, std::size_t entries, std::size_t bytes) {
    b.Reserve(entries, bytes);
  }
  static void Clear(CommandBuffer& b) { b.clear(); }
  static void Release(CommandBuffer& b) { b.Release(); }
};

}  // namespace jww::detail
