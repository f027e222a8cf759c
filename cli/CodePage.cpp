/*
 * Counts the characters that writing in the ANSI code page turns into "?" and puts the result into
 * words. SaveLosses and LinesLosses walk their lines with a running number from 1 and hand each
 * line's count to Count, which fills the CodePageLoss that DescribeLoss words.
 */
#include "cli/CodePage.h"

#include "cli/Common.h"
#include "exchange/LineForms.h"
#include "platform/Platform.h"

namespace jww {

namespace cli {

namespace {

constexpr std::size_t kLinesListed = 10;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Called once per line, so a line number is listed once however many characters it lost.
void Count(CodePageLoss& loss, long lineNo, long lost) {
  if (lost == 0) return;
  loss.characters += lost;
  loss.lines.push_back(lineNo);
}

}  // namespace

long UnmappableCharacters(std::u16string_view text) {
  long lost = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) continue;  // ASCII is the code page's own
    const std::size_t len = IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]) ? 2 : 1;
    // A "?" in the text itself is ASCII and was skipped above, so a "?" here is a replacement.
    if (platform::AnsiEncode(text.substr(i, len)) == "?") ++lost;
    i += len - 1;
  }
  return lost;
}

CodePageLoss SaveLosses(const TJGdata& g) {
  CodePageLoss loss;
  // The size is tested before the cast below, which would turn a negative one into a huge count.
  if (g.MojiCode || g.t_MemN <= 0) return loss;
  long lineNo = 0;
  // An entry of ASCII loses nothing.
  const auto lost = [](const CommandBuffer::Stored& e) {
    return e.ascii ? 0 : UnmappableCharacters(e.Text());
  };
  lineforms::ForEachWrittenLine(
      g.t_Mem, static_cast<std::size_t>(g.t_MemN),
      [&](const CommandBuffer::Stored& entry, const CommandBuffer::Stored& text) {
        // The number advances on lines without loss too.
        Count(loss, ++lineNo, lost(entry) + lost(text));
      });
  return loss;
}

CodePageLoss LinesLosses(const std::vector<string>& lines) {
  CodePageLoss loss;
  long lineNo = 0;
  for (const string& line : lines) Count(loss, ++lineNo, UnmappableCharacters(line));
  return loss;
}

std::string DescribeLoss(const CodePageLoss& loss) {
  const std::string page = EncodingName(platform::TextEncoding::Ansi);
  std::string s = std::to_string(loss.characters) +
                  (loss.characters == 1 ? " character that " + page + " cannot hold was"
                                        : " characters that " + page + " cannot hold were") +
                  " written as \"?\" in line" + (loss.lines.size() == 1 ? " " : "s ");
  const std::size_t shown = std::min(loss.lines.size(), kLinesListed);
  for (std::size_t k = 0; k < shown; ++k) {
    if (k) s += k + 1 == shown && shown == loss.lines.size() ? " and " : ", ";
    s += std::to_string(loss.lines[k]);
  }
  if (shown < loss.lines.size()) s += " and " + std::to_string(loss.lines.size() - shown) + " more";
  return s;
}

}  // namespace cli

}  // namespace jww
