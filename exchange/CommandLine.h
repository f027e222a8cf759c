// Building the command lines of the exchange file: a fixed text followed by fields
// separated by single blanks, the buffer append without a copy, and the guards
// that keep a caller's text on its own line.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "exchange/JwwGaibu.h"
#include "exchange/LineForms.h"
#include "support/MyFunc.h"

namespace cmdline {

// One command line under construction. The first field follows the fixed text
// directly (a fixed text that takes fields ends in its separating blank); every
// further field is preceded by exactly one blank. The line is collected on the
// stack and goes into the buffer from there.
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
    char16_t text[kRealTextRoom];
    Put(std::u16string_view(text, RealToChars(v, text)));
    return *this;
  }
  Line& Reals(std::initializer_list<Double> vs) {
    for (Double v : vs) Real(v);
    return *this;
  }
  Line& Int(Integer v) {
    Separate();
    Put(IntToText(v));
    return *this;
  }
  // Ends a text head with a blank and the quote; the text is the next entry.
  Line& HeadEnd() {
    const char16_t end[2] = {u' ', lineforms::kTextQuote};
    Put(std::u16string_view(end, 2));
    return *this;
  }
  std::u16string_view Text() const {
    return spill_.empty() ? std::u16string_view(buf_.data(), n_) : std::u16string_view(spill_);
  }

 private:
  void Separate() {
    if (fields_++ > 0) Put(u" ");
  }
  void Put(std::u16string_view t) {
    if (spill_.empty() && n_ + t.size() <= buf_.size()) {
      std::copy(t.begin(), t.end(), buf_.begin() + static_cast<std::ptrdiff_t>(n_));
      n_ += t.size();
      return;
    }
    if (spill_.empty()) spill_.assign(buf_.data(), n_);
    spill_.append(t);
  }
  std::array<char16_t, 256> buf_;  // eight reals and a key fit many times over
  std::size_t n_ = 0;
  string spill_;  // only for a line longer than buf_
  int fields_ = 0;
};

// Appends one entry to the command buffer, as SendMem does.
void Append(TJGdata& g, std::u16string_view entry);

// A caller's text placed on a command line: CR and LF, where the exchange file's
// lines break, become blanks, so the text can never start a second command line.
string OneLine(std::u16string_view s);

// A line that is not a text head must not end in the quote, or writing would join
// the next entry onto it and that command would be lost. A tab after the quote
// keeps the line whole: the reader drops a tab once a quote has been met, so the
// text reads back unchanged.
void KeepApart(string& line);

}  // namespace cmdline
