#include "src/exchange/QuickLine.h"

#include "src/exchange/LineGrammar.h"
#include "src/exchange/Tokenizer.h"
#include "src/support/MyFuncInternal.h"

namespace jww {

namespace quickline {
namespace {

// The tokenizer's classes of the bytes of ASCII, which read the same in every
// encoding the file can have.
jwwread::CharClass ClassOf(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 ? jwwread::ClassOf(u) : jwwread::CharClass::kKeep;
}
bool Separator(char c) { return ClassOf(c) == jwwread::CharClass::kSeparator; }
bool LineBreak(char c) { return c == '\r' || c == '\n'; }
// Where a token ends.
bool TokenEnd(const char* p, const char* end) { return p == end || Separator(*p) || LineBreak(*p); }

// A byte of printable ASCII that the splitting keeps in a token as it is:
// no separator, and no quote or "=", either of which would end the splitting.
// Any other byte sends the line the plain way.
bool TokenByte(char c) {
  return static_cast<unsigned char>(c) < 0x7F && ClassOf(c) == jwwread::CharClass::kKeep;
}

// The token at p read as StrToRealZ reads it; p is left at its end. False for a
// byte that no quick line holds. A plain number is read on the way; any other
// token goes to StrToRealZ itself.
bool Number(const char*& p, const char* end, Double& value) {
  const std::size_t plain =
      myfunc_internal::ReadPlainReal(std::string_view(p, static_cast<std::size_t>(end - p)), value);
  if (plain > 0 && TokenEnd(p + plain, end)) {
    p += plain;
    return true;
  }
  const char* q = p;
  for (; !TokenEnd(q, end); ++q)
    if (!TokenByte(*q)) return false;
  value = myfunc_internal::StrToRealZBytes(std::string_view(p, static_cast<std::size_t>(q - p)));
  p = q;
  return true;
}

}  // namespace

std::size_t Read(std::string_view ahead, bool aheadIsAll, std::array<Double, 4>& numbers) {
  const char* const begin = ahead.data();
  const char* p = begin;
  const char* const end = p + ahead.size();
  while (p < end && Separator(*p)) ++p;
  if (p == end || !linegrammar::OnlySegmentStartsWith(*p)) return 0;
  // Nothing may follow the last token: a blank there would count a fifth, empty one.
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (!Number(p, end, numbers[k])) return 0;
    if (k + 1 < numbers.size()) {
      if (p == end || LineBreak(*p)) return 0;  // fewer than four
      while (p < end && Separator(*p)) ++p;
      if (p == end || LineBreak(*p)) return 0;  // an empty last token
    }
  }
  // Where the bytes in sight end before the file does, the line may go on.
  if (p == end) return aheadIsAll ? static_cast<std::size_t>(p - begin) : 0;
  if (*p == '\n') return static_cast<std::size_t>(p + 1 - begin);
  if (*p != '\r') return 0;  // more than four
  ++p;
  if (p == end) return aheadIsAll ? static_cast<std::size_t>(p - begin) : 0;
  if (*p == '\n') ++p;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace quickline

}  // namespace jww
