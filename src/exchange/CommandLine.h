// Building the command lines of the exchange file: a fixed text followed by fields
// separated by single blanks, the buffer append without a copy, and the guards
// that keep a caller's text on its own line.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "src/exchange/CommandBufferWriting.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/LineForms.h"
#include "support/MyFunc.h"

namespace jww {

namespace cmdline {

// One command line under construction. The first field follows the fixed text
// directly (a fixed text that takes fields ends in its separating blank); every
// further field is preceded by exactly one blank. The line is collected on the
// stack in bytes, as it is all ASCII (keys, blanks and numbers), and goes into
// the buffer from there; a fixed text of other characters, or a line longer
// than the stack's room, is collected as a string of code units instead.
class Line {
 public:
  explicit Line(std::u16string_view fixed) { Put(fixed); }
  // Appends text as it is, outside the field count (a key's separating blank).
  Line& Fixed(std::u16string_view t) {
    Put(t);
    return *this;
  }
  Line& Real(Double v) {
    Separate();
    if (!spilled_ && n_ + kRealTextRoom <= buf_.size()) {
      n_ += RealToChars(v, buf_.data() + n_);  // straight onto the line
    } else {
      char text[kRealTextRoom];
      PutAscii(std::string_view(text, RealToChars(v, text)));
    }
    return *this;
  }
  Line& Reals(std::initializer_list<Double> vs) {
    for (Double v : vs) Real(v);
    return *this;
  }
  Line& Int(Integer v) {
    Separate();
    char text[12];
    PutAscii(std::string_view(text, static_cast<std::size_t>(
                                        std::to_chars(text, text + sizeof text, v).ptr - text)));
    return *this;
  }
  // Ends a text head with a blank and the quote; the text is the next entry.
  Line& HeadEnd() {
    const char end[2] = {' ', static_cast<char>(lineforms::kTextQuote)};
    PutAscii(std::string_view(end, 2));
    return *this;
  }
  // Stores the line in slot `index` of the buffer.
  void StoreInto(CommandBuffer& b, std::size_t index) const {
    if (!spilled_)
      detail::CommandBufferWriting::StoreAscii(b, index, std::string_view(buf_.data(), n_));
    else
      detail::CommandBufferWriting::Store(b, index, units_);
  }

 private:
  void Separate() {
    if (fields_++ > 0) PutAscii(" ");
  }
  void Put(std::u16string_view t) {
    if (!spilled_ && n_ + t.size() <= buf_.size() &&
        std::all_of(t.begin(), t.end(), [](char16_t c) { return c < 0x80; })) {
      std::copy(t.begin(), t.end(), buf_.begin() + static_cast<std::ptrdiff_t>(n_));
      n_ += t.size();
      return;
    }
    Spill();
    units_.append(t);
  }
  void PutAscii(std::string_view t) {
    if (!spilled_ && n_ + t.size() <= buf_.size()) {
      std::copy(t.begin(), t.end(), buf_.begin() + static_cast<std::ptrdiff_t>(n_));
      n_ += t.size();
      return;
    }
    Spill();
    for (char c : t) units_ += static_cast<char16_t>(c);
  }
  // From the bytes on the stack to code units, once.
  void Spill() {
    if (spilled_) return;
    spilled_ = true;
    units_.reserve(2 * buf_.size());
    for (std::size_t i = 0; i < n_; ++i) units_ += static_cast<char16_t>(buf_[i]);
  }
  std::array<char, 256> buf_;  // eight reals and a key fit many times over
  std::size_t n_ = 0;
  bool spilled_ = false;
  string units_;  // only for a line that is not ASCII or longer than buf_
  int fields_ = 0;
};

// Appends one entry to the command buffer, as SendMem does.
void Append(TJGdata& g, std::u16string_view entry);
void Append(TJGdata& g, const Line& line);

// Change suppression, the one rule of the attribute commands: a value goes out
// when its force flag is set or it differs from the last one sent. Then the
// line that `line()` makes is appended, the value is the last one sent and the
// flag is cleared. True when the line went out.
template <class T, class MakeLine>
bool SendChanged(TJGdata& g, Boolean& force, T& last, const T& value, MakeLine&& line) {
  if (!force && value == last) return false;
  Append(g, line());
  last = value;
  force = false;
  return true;
}

// A caller's text placed on a command line: CR and LF, where the exchange file's
// lines break, become blanks, so the text can never start a second command line.
string OneLine(std::u16string_view s);

// A line that is not a text head must not end in the quote, or writing would join
// the next entry onto it and that command would be lost. A tab after the quote
// keeps the line whole: the reader drops a tab once a quote has been met, so the
// text reads back unchanged.
void KeepApart(string& line);

}  // namespace cmdline

}  // namespace jww
