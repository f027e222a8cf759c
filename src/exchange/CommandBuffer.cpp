// The command buffer's one block of entries and its index.
#include "exchange/CommandBuffer.h"

#include <algorithm>
#include <cstring>

#include "src/exchange/Slots.h"

namespace jww {

namespace {

// The OR of the units stays below 0x80 only if every unit does: 0x41 with 0x3042 gives 0x3043, so
// that text is wide. An empty text counts as ASCII.
bool AllAscii(std::u16string_view s) {
  char16_t any = 0;
  for (char16_t c : s) any |= c;  // no branch per unit: the loop is vectorised
  return any < 0x80;
}

}  // namespace

// The entry must not be empty, since units - 1 would wrap around. A wide unit is copied out with
// memcpy because it may start at an odd byte, for example after a three-letter ASCII entry.
char16_t CommandBuffer::Stored::Last() const {
  if (ascii) return static_cast<char16_t>(bytes[units - 1]);
  char16_t c;
  std::memcpy(&c, bytes + 2 * (units - 1), sizeof c);
  return c;
}

CommandBuffer::Stored CommandBuffer::At(std::size_t i) const {
  if (i >= Entries()) return {};
  const std::size_t begin = Begin(i);
  // An element of ends_ is the entry's end in bytes shifted left by one, with the low bit set for
  // a wide entry. After "ab" (4), one wide unit ends at byte 4 and is kept as 9: 9 >> 1 is 4, less
  // the begin 2 leaves two bytes, so one unit.
  const std::size_t length = (ends_[i] >> 1) - begin;
  const bool ascii = (ends_[i] & 1) == 0;
  return {bytes_.data() + begin, ascii ? length : length / 2, ascii};
}

string CommandBuffer::Stored::Text() const {
  string s(units, u'\0');
  if (ascii)
    std::copy(bytes, bytes + units, s.begin());
  else
    std::memcpy(s.data(), bytes, 2 * units);
  return s;
}

string CommandBuffer::operator[](std::size_t i) const { return At(i).Text(); }

void CommandBuffer::Store(std::size_t index, std::u16string_view entry) {
  const bool ascii = AllAscii(entry);
  Open(index);
  const std::size_t at = bytes_.size();
  try {
    bytes_.resize(at + (ascii ? entry.size() : 2 * entry.size()));
  } catch (...) {
    ends_.pop_back();  // the block is as it was: the entry is not there
    throw;
  }
  if (ascii)
    std::copy(entry.begin(), entry.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  else
    std::memcpy(bytes_.data() + at, entry.data(), 2 * entry.size());
  Close(ascii, index);
}

void CommandBuffer::StoreAscii(std::size_t index, std::string_view entry) {
  Open(index);
  try {
    bytes_.insert(bytes_.end(), entry.begin(), entry.end());
  } catch (...) {
    ends_.pop_back();
    throw;
  }
  Close(true, index);
}

// Storing below the end drops that entry and all after it: index 1 of three entries leaves entry 0
// and the new one. The bytes are cut first, while ends_ still tells where the entry begins.
void CommandBuffer::Open(std::size_t index) {
  if (index < Entries()) {
    bytes_.resize(Begin(index));
    ends_.resize(index);
  }
  const std::uint64_t end = static_cast<std::uint64_t>(bytes_.size()) << 1;
  // Slots below the index that hold no entry read as the empty text.
  ends_.resize(index, end);
  // A provisional end, which Close replaces once the bytes are in, or which the caller pops if
  // they cannot be added.
  ends_.push_back(end);
}

void CommandBuffer::Close(bool ascii, std::size_t index) {
  ends_.back() = static_cast<std::uint64_t>(bytes_.size()) << 1 | (ascii ? 0 : 1);
  slots_ = slots::SlotsFor(slots_, index + 1);
}

// Both amounts are room on top of what the buffer already holds, not totals.
void CommandBuffer::Reserve(std::size_t entries, std::size_t bytes) {
  ends_.reserve(ends_.size() + entries);
  bytes_.reserve(bytes_.size() + bytes);
}

void CommandBuffer::clear() {
  bytes_.clear();
  ends_.clear();
  slots_ = 0;
}

// Swapping with empty temporaries hands the storage over to them, and it is freed as each
// statement ends.
void CommandBuffer::Release() {
  Block<char>().swap(bytes_);
  Block<std::uint64_t>().swap(ends_);
  slots_ = 0;
}

}  // namespace jww
