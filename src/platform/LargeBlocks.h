// Blocks of memory of their own for the large arrays and the file reader's
// buffer: zeroed by the system, touching no memory before they are written, and
// given back to the system whole.
#pragma once

#include <cstddef>

namespace jww::platform {

// Blocks of at least this many bytes are large blocks.
inline constexpr std::size_t kLargeBlockFrom = std::size_t{2} << 20;

// A zeroed block of its own of `bytes` (meant for blocks of at least
// kLargeBlockFrom, or a buffer that may grow to such a size), or null when the
// system has no memory for it. It is given back with FreeLargeBlock and the
// same size.
void* AllocateLargeBlock(std::size_t bytes) noexcept;
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

}  // namespace jww::platform
