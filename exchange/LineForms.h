// The line forms that the reader and the writers of the exchange file share, so
// that what one writes the other takes back.
#pragma once

#include <array>
#include <string_view>

#include "support/MyFunc.h"

namespace lineforms {

// Text keys by text kind 0 to 9; "ch" also stands for every kind outside 0..9.
inline constexpr std::array<std::u16string_view, 10> kTextKeys = {
    u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};

inline std::u16string_view TextKey(Integer no) {
  return (no >= 0 && no <= 9) ? kTextKeys[static_cast<std::size_t>(no)] : kTextKeys[0];
}

// The text kind of a text key, or -1 when the token is none of them.
inline Integer TextKindOf(std::u16string_view key) {
  for (std::size_t k = 0; k < kTextKeys.size(); ++k)
    if (kTextKeys[k] == key) return static_cast<Integer>(k);
  return -1;
}

inline constexpr std::u16string_view kDimensionTextKey = u"cs";  // a dimension's text
inline constexpr std::u16string_view kEmptyFile = u"hq";         // written for an empty buffer
inline constexpr std::u16string_view kPolylineOpen = u"pl";
inline constexpr std::u16string_view kBlockClose = u"#";
inline constexpr std::u16string_view kDimensionOpen = u"msg";
inline constexpr std::u16string_view kZusun = u"bz";

// Attribute flag lines "z1" to "z5" with their bits.
inline constexpr std::array<std::u16string_view, 5> kFlagKeys = {u"z1", u"z2", u"z3", u"z4",
                                                                  u"z5"};
inline constexpr std::array<Integer, 5> kFlagBits = {1, 2, 4, 8, 16};

// An entry ending in a double quote is a text head: the next entry is its text.
inline constexpr char16_t kTextQuote = u'"';

// The host's default font, full-width M and S, a blank and four katakana.
inline constexpr std::u16string_view kDefaultFont = u"<ＭＳ ゴシック>";

}  // namespace lineforms
