// The command buffer's storage, the type of TJGdata::t_Mem. A tool reads it as an
// array of strings: t_Mem[i] is the i-th command line, t_Mem.size() the
// allocated slots of the growth rule, and begin()/end() walk the slots. An entry
// cannot be changed through it: the buffer only grows, by SendMem and the
// commands, and is emptied by StopJwwGaibu.
//
// A drawing of a million entities puts a million lines of some thirty characters
// here. Instead of a string each, every entry's code units lie in one block, one
// byte each for a line of plain ASCII (every line the commands write, apart from
// a caller's text) and two otherwise, with one index word per entry. That is
// about a third of the memory of separate strings, and a line of ASCII goes to
// the file as the bytes it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "exchange/LargeArray.h"
#include "support/JwwExport.h"
#include "support/MyFunc.h"

namespace jww {
namespace detail {
struct CommandBufferWriting;  // the library's way in to the mutators below
}

class JWW_API CommandBuffer {
 public:
  // One stored entry as it lies in the block: its code units, one byte each
  // when `ascii`, else two in the machine's order. For writing and copying
  // without a string in between.
  struct Stored {
    const char* bytes = "";
    std::size_t units = 0;
    bool ascii = true;
    // The entry's last code unit; the entry is not empty.
    char16_t Last() const;
    // The entry as a string.
    string Text() const;
  };

  // Walks the slots, each read as a string (past the entries: the empty text).
  class const_iterator {
   public:
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::input_iterator_tag;  // its elements are values
    using value_type = string;
    using difference_type = std::ptrdiff_t;
    using reference = string;
    using pointer = void;

    const_iterator() = default;
    const_iterator(const CommandBuffer* b, std::size_t i) : b_(b), i_(i) {}
    string operator*() const { return (*b_)[i_]; }
    string operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { return ++i_, *this; }
    const_iterator operator++(int) { return {b_, i_++}; }
    const_iterator& operator--() { return --i_, *this; }
    const_iterator operator--(int) { return {b_, i_--}; }
    const_iterator& operator+=(difference_type n) {
      i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.i_ == b.i_;
    }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
      return a.i_ <=> b.i_;
    }

   private:
    const CommandBuffer* b_ = nullptr;
    std::size_t i_ = 0;
  };

  // Some of the slots, for a range-for.
  struct Slots {
    const_iterator first, last;
    const_iterator begin() const { return first; }
    const_iterator end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
  };

  // ---- As a tool reads it.

  // The entry in slot i; a slot past the entries holds the empty text. i must be
  // below size().
  string operator[](std::size_t i) const;
  // The allocated slots: 1000 once the first entry is stored, 2000 from the
  // 1001st, and so on (after a count set by hand, the block of 1000 that holds
  // it, as for the entity arrays); 0 when empty.
  std::size_t size() const { return slots_; }
  bool empty() const { return slots_ == 0; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, slots_}; }
  // The first n slots, or all of them when there are fewer.
  Slots First(std::size_t n) const { return {begin(), {this, n < slots_ ? n : slots_}}; }

  // ---- For the library.

  // The entries stored (the count t_MemN names, unless a caller changed that).
  std::size_t Entries() const { return ends_.size(); }
  // Entry i as it lies in the block; past the entries, the empty text.
  Stored At(std::size_t i) const;

 private:
  // Only the library changes the entries, by the commands: through
  // detail::CommandBufferWriting.
  friend struct detail::CommandBufferWriting;

  // Stores `entry` in slot `index` (the count minus one) and grows the slots by
  // the growth rule for a count of index + 1. Entries at and past the index are
  // dropped first; slots below it that hold none get the empty text.
  void Store(std::size_t index, std::u16string_view entry);
  // The same for a line known to hold only ASCII characters.
  void StoreAscii(std::size_t index, std::string_view entry);
  // Room for `entries` more entries of about `bytes` in all, so that a large
  // buffer is not moved as it grows; only a help.
  void Reserve(std::size_t entries, std::size_t bytes);
  // No entries, no slots; the storage stays for the entries to come.
  void clear();
  // No entries, no slots, and the storage given back.
  void Release();

  template <class T>
  using Block = LargeArray<T>;

  // Drops the entries from `index` on, gives the slots below it that hold none
  // an empty entry, and adds the entry at `index`, empty until Close.
  void Open(std::size_t index);
  // Ends the entry just opened at the block's end and grows the slots by the
  // growth rule.
  void Close(bool ascii, std::size_t index);
  std::size_t Begin(std::size_t i) const { return i == 0 ? 0 : ends_[i - 1] >> 1; }

  Block<char> bytes_;
  // Per entry the offset where it ends in bytes_, shifted up by one, its low
  // bit set for an entry of two bytes per code unit.
  Block<std::uint64_t> ends_;
  std::size_t slots_ = 0;
};

}  // namespace jww
