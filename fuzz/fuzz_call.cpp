// `exchange call` over a random drawing and random operation lines: the input
// picks the drawing's lines from a pool of every line kind, then gives records
// of ten bytes, one script line each (an operation of the table with arguments
// from edge values, or a line gone wrong). Whatever they hold, the run ends
// with 0, 1 or 2, every line that `dump` printed is JSON, and the drawing as
// `render` draws it is well-formed XML.
#include <expat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Call.h"
#include "cli/Render.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonCheck.h"

namespace jww {

using namespace fuzzsupport;

namespace {

// Lines of every kind the reader takes, and a few it passes over.
const char* const kDrawingLines[] = {
    "file=C:\\drawings\\plan 1.drawing",
    "hk 0.5",
    "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
    "hzs 420 297",
    "hcw 1 2 3 4 5 6 7 8 9 10",
    "hcc 1 2 3 4 5 6 7 8 9 10",
    "hrgb 1 2 3 4 5 6 7 8",
    "bz",
    "hn 0 0 420 297",
    "lgA 1",
    "lgn ground floor",
    "ly3 2",
    "lyn Wall",
    "lc5",
    "lc10 255",
    "lt2",
    "lw3",
    "cn\"$MS Gothic",
    "cn0 3 4 0.5 6",
    "cn3",
    "cc2",
    "pn4",
    "hp5ln 10 20",
    "hhp12ci",
    "z1",
    "z5",
    "0 0 100 0",
    "1e300 -1e300 0.1 5E-324",
    "pl",
    "#",
    "msg",
    "ci 0 0 5",
    "ci 0 0 5 0 90 1 0",
    "ch 0 0 10 0 \"two words",
    "cs 1 1 10 0 \"5",
    "cv 0 0 1 0 \"<&\"'>",
    "pt 10 20",
    "pt 1 2 1 45 3",
    "BL 1 2 block",
    "sl 0 0 5 5",
    "sl 0 0 1 0 1 1",
    "sl 0 0 1 0 1 1 0 1",
    "sc 0 0 5 1 0 0 360 100",
    "se 0 0 5 0.5 30 10 90 0",
    "so 0 0 5 1 0 0 360 2",
    "sg 0 0 5 1 0 0 -90 2",
    "foo bar baz",
    "",
};

// Integers: small ones around the codes' ranges, then the edges of 32 bits.
std::string IntegerWord(std::uint8_t b) {
  static const char* const kEdges[] = {"2147483647", "-2147483648", "255", "256", "4095", "65535",
                                       "16777215",   "16777216",    "-1",  "100", "101",  "116",
                                       "117",        "1000",        "999", "0"};
  if (b < 0xF0) return std::to_string(static_cast<int>(b) - 40);
  return kEdges[b - 0xF0];
}

// Reals: small whole numbers, tenths, and values at the tolerance and the
// limits of a double.
std::string RealWord(std::uint8_t b) {
  static const char* const kEdges[] = {"0",      "-0",
                                       "1e-10",  "-1e-10",
                                       "5e-11",  "2e-10",
                                       "1e-12",  "1e-13",
                                       "0.5",    "12.5",
                                       "1e15",   "1e16",
                                       "1e-5",   "1e300",
                                       "-1e300", "5e-324",
                                       "0.1",    "360",
                                       "-360",   "720",
                                       "90",     "1.7976931348623157e308"};
  constexpr std::size_t kEdgeCount = sizeof kEdges / sizeof kEdges[0];
  if (b < 0x80) return std::to_string(static_cast<int>(b) - 64);
  if (b < 0x80 + kEdgeCount) return kEdges[b - 0x80];
  return std::to_string(static_cast<int>(b) - 0xC0) + ".25";
}

// Texts as a script writes them: JSON literals with kana, characters CP932
// cannot hold, pairs and lone surrogates, quotes, escapes and markup.
const char* const kTexts[] = {
    "\"plain\"",
    "\"\"",
    "\" two  words \"",
    "\"\\u3042\\u3044\"",
    "\"caf\\u00e9\"",
    "\"\\u2603\"",
    "\"\\ud83d\\ude00\"",
    "\"\\ud800\"",
    "\"\\udc00x\"",
    "\"a\\\"b\"",
    "\"\\\\\"",
    "\"\\t\\n\\r\"",
    "\"<&>'\"",
    "\"\\uff71\"",
    "\"cn$\"",
    "\"\\u0000\\u001f\"",
    "\"0 0 1 1\"",
    "\"hq\"",
    "\"\\\"\"",
    "\"\\u3000\"",
    "\"\\u00a5\\u203e\"",
    "\"#\"",
    "\"pl\"",
    "\"\\ufffd\"",
};
constexpr std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

std::string TextWord(std::uint8_t b) {
  std::string t = kTexts[b % kTextCount];
  if (b >= 0xC0) {  // two texts as one
    std::string second = kTexts[(b / kTextCount) % kTextCount];
    t.pop_back();
    t += second.substr(1);
  }
  return t;
}

// The file operations' names stay inside the scratch directory: a few files,
// the directory itself, and places that cannot be written or read.
std::string FileWord(std::uint8_t b) {
  const std::string dir = ScratchDir();
  switch (b % 8) {
    case 0:
      return "\"" + dir + "\"";
    case 1:
      return "\"" + dir + "/missing/x.txt\"";
    case 2:
      return "\"\"";
    default:
      return "\"" + dir + "/f" + std::to_string(b % 8) + ".txt\"";
  }
}

bool IsFileOperation(std::string_view name) {
  return name == "OpenTempFile" || name == "SaveTempFile";
}

std::string ArgumentWord(cli::ArgKind kind, std::uint8_t b, bool file) {
  switch (kind) {
    case cli::ArgKind::Integer:
      return IntegerWord(b);
    case cli::ArgKind::Real:
      return RealWord(b);
    case cli::ArgKind::Boolean:
      return (b & 1) ? "true" : "false";
    case cli::ArgKind::String:
      return file ? FileWord(b) : TextWord(b);
  }
  return "";
}

constexpr std::size_t kRecord = 10;  // selector, form, eight argument bytes
constexpr std::size_t kMostLines = 64;

// One script line from a record; the form byte now and then makes it go wrong
// the ways a user's line does.
std::string ScriptLine(const std::uint8_t* r) {
  const auto& ops = cli::Operations();
  const cli::Operation& op = ops[r[0] % ops.size()];
  const std::uint8_t form = r[1];
  if (form >= 0xE8 && form < 0xF0) return "dump";
  if (form >= 0xF0 && form < 0xF4) return "# a comment";
  if (form >= 0xF4 && form < 0xF8) return "  ";
  std::string name(op.name);
  if (form >= 0xF8 && form < 0xFC) name.pop_back();  // misspelt
  std::vector<std::string> words;
  for (std::size_t k = 0; k < op.kinds.size() && k < 8; ++k)
    words.push_back(ArgumentWord(op.kinds[k], r[2 + k], IsFileOperation(op.name)));
  if (form >= 0xD0 && form < 0xD8 && !words.empty()) words.pop_back();
  if (form >= 0xD8 && form < 0xE0) words.push_back("1");
  if (form >= 0xE0 && form < 0xE8 && !words.empty()) words[0] = "x";
  if (form >= 0xFC && !words.empty()) words[0] = "2147483648";
  std::string line = name;
  for (const std::string& w : words) line += " " + w;
  return line;
}

// Whether text is one well-formed XML document.
bool WellFormedXml(const std::string& text) {
  XML_Parser p = XML_ParserCreate("UTF-8");
  if (!p) Fail("no memory for the XML parser");
  const bool ok = XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(p);
  return ok;
}

}  // namespace

}  // namespace jww

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jww;
  Input in(data, size);
  const std::uint8_t head = in.Byte();
  // The Escape key goes down at the query the head names, or never.
  const int escapeAt = head >> 6;
  platform::SetEscapeKeySource(
      [escapeAt, queries = 0]() mutable { return escapeAt > 0 && ++queries >= escapeAt; });
  // Each input starts without the files an earlier one wrote.
  for (int k = 3; k < 8; ++k)
    std::remove((ScratchDir() + "/f" + std::to_string(k) + ".txt").c_str());

  std::string drawing = (head & 0x20) ? "\xEF\xBB\xBF" : "";
  constexpr std::size_t kPool = sizeof kDrawingLines / sizeof kDrawingLines[0];
  for (int k = head & 0x1F; k > 0; --k)
    drawing += std::string(kDrawingLines[in.Byte() % kPool]) + "\r\n";
  TJGdata g;
  TJGdataProbe::LoadTempBytes(g, drawing);

  std::string script;
  std::array<std::uint8_t, kRecord> record{};
  for (std::size_t n = 0; n < kMostLines && !in.empty(); ++n) {
    for (auto& b : record) b = in.Byte();
    script += ScriptLine(record.data()) + "\n";
  }

  std::istringstream lines(script);
  std::ostringstream out, err;
  const int status = cli::RunOperations(g, lines, out, err);
  FUZZ_CHECK(status == 0 || status == 1 || status == 2);
  std::istringstream dumps(out.str());
  for (std::string dump; std::getline(dumps, dump);) FUZZ_CHECK(JsonCheck::Valid(dump));
  FUZZ_CHECK(WellFormedXml(cli::RenderSvg(g)));
  return 0;
}
