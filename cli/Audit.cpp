// `exchange audit`: the lines of an exchange file that the reader passes over, and
// those that a key with the wrong token count lets fall through to a segment.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Common.h"
#include "cli/Json.h"
#include "exchange/LineMatch.h"
#include "platform/Platform.h"

namespace cli {

namespace {

constexpr Integer kSegmentRow = 42;  // four tokens that no key took

// What each row with a token count reads, in the words of the audit.
const char* RowThing(Integer row) {
  switch (row) {
    case 2:
      return "Jikukaku";
    case 3:
      return "layer-group scales";
    case 4:
      return "sheet size";
    case 5:
      return "text-type widths";
    case 6:
      return "text-type heights";
    case 7:
      return "text-type third sizes";
    case 8:
      return "text-type colours";
    case 10:
      return "area";
    case 11:
      return "RGB table";
    case 27:
      return "indicated point";
    case 29:
      return "circle";
    case 30:
      return "arc";
    case 31:
      return "text";
    case 32:
      return "point";
    case 33:
      return "mark";
    case 34:
      return "block insertion";
    case 35:
      return "two-point solid";
    case 36:
      return "three-point solid";
    case 37:
      return "four-point solid";
    case 38:
    case 39:
      return "circular solid";
    case 40:
    case 41:
      return "circular solid with inner radius";
    default:
      return "key";
  }
}

std::string Need(const jwwread::LineMatch::CountMiss& m) {
  return std::string("the ") + RowThing(m.row) + "'s " + std::to_string(m.count) +
         (m.exactly ? "" : " or more");
}

// "ci" with 6 tokens takes neither the circle's 4 nor the arc's 8 or more.
std::string CountReason(const string& key, const jwwread::LineMatch& m) {
  std::string s;
  AppendJsonString(s, key);
  s += " with " + std::to_string(m.tokens) + " token" + (m.tokens == 1 ? "" : "s");
  const auto& misses = m.countMisses;
  if (misses.size() == 1) {
    const auto& x = misses[0];
    s += std::string(" needs ") + (x.exactly ? "exactly " : "") + std::to_string(x.count) +
         (x.exactly ? "" : " or more") + " for the " + RowThing(x.row);
  } else if (misses.size() == 2) {
    s += " takes neither " + Need(misses[0]) + " nor " + Need(misses[1]);
  } else {
    s += " takes none of ";
    for (std::size_t k = 0; k < misses.size(); ++k) {
      if (k) s += k + 1 == misses.size() ? " and " : ", ";
      s += Need(misses[k]);
    }
  }
  return s;
}

const char* KindName(Integer yn) {
  static const char* const kNames[] = {
      "",      "line",   "circle", "arc",    "text",   "point",  "mark",   "dimension",
      "block", "solid2", "solid3", "solid4", "solidC", "solidE", "solidO", "solidG"};
  return (yn >= 1 && yn <= 15) ? kNames[yn] : "other";
}

}  // namespace

std::string AuditHelp() {
  return "Usage: exchange audit FILE\n"
         "Lists, with its line number, every line of FILE that no key takes (ignored)\n"
         "and every line that a key with the wrong number of tokens lets fall through\n"
         "to a line segment, each with its reason; empty and all-blank lines are not\n"
         "listed. Ends with a summary: lines, entities by kind, ignored lines, lines\n"
         "fallen through, and the encoding.\n"
         "Exit status: 0 when nothing is listed, 1 when something is (and when FILE\n"
         "is missing or unreadable), 2 for bad usage.\n";
}

int AuditMain(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << AuditHelp();
    return 0;
  }
  if (args.size() != 1) return UsageError("audit", "expects exactly one FILE");
  if (!args[0].empty() && args[0][0] == '-')
    return UsageError("audit", "unknown option " + args[0]);

  string name;
  if (!PathToText(args[0], name)) {
    std::cerr << "exchange audit: " << args[0] << ": the file name is not UTF-8\n";
    return 1;
  }
  std::vector<string> lines;
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;
  if (!platform::FileExists(name)) {
    std::cerr << "exchange audit: " << args[0] << ": no such file\n";
    return 1;
  }
  if (!platform::ReadTextLines(name, lines, encoding)) {
    std::cerr << "exchange audit: " << args[0] << ": cannot be read or decoded\n";
    return 1;
  }

  // The same object and line function as OpenTempFile, so that the states the
  // lines depend on (polylines, dimensions) are those of a real reading.
  TJGdata g;
  long ignored = 0, fellThrough = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    jwwread::LineMatch m = jwwread::ReadLineObserved(g, lines[i]);
    if (m.blank) continue;
    // The segment row takes any four tokens: it has no key of its own to miss.
    std::erase_if(m.countMisses, [](const auto& x) { return x.row == kSegmentRow; });
    const std::size_t lineNo = i + 1;
    if (m.row == 0) {
      ++ignored;
      std::string why;
      if (!m.countMisses.empty()) {
        why = CountReason(m.token0, m);
      } else {
        why = "no key takes ";
        AppendJsonString(why, m.token0);
        why += " with " + std::to_string(m.tokens) + " token" + (m.tokens == 1 ? "" : "s");
      }
      std::cout << lineNo << ": ignored: " << why << "\n";
    } else if (m.row == kSegmentRow && !m.countMisses.empty()) {
      ++fellThrough;
      std::cout << lineNo << ": line segment: " << CountReason(m.token0, m)
                << ", so its four tokens are read as a line segment\n";
    }
  }

  std::vector<long> byKind(16, 0);
  long other = 0;
  for (Integer k = 0; k < g.EntN && k < static_cast<Integer>(g.EntNo.size()); ++k) {
    Integer yn = g.EntNo[static_cast<std::size_t>(k)].yn;
    if (yn >= 1 && yn <= 15)
      ++byKind[static_cast<std::size_t>(yn)];
    else
      ++other;
  }
  std::string kinds;
  for (Integer yn = 1; yn <= 15; ++yn) {
    if (!byKind[static_cast<std::size_t>(yn)]) continue;
    if (!kinds.empty()) kinds += ", ";
    kinds += std::string(KindName(yn)) + " " + std::to_string(byKind[static_cast<std::size_t>(yn)]);
  }
  if (other) kinds += (kinds.empty() ? "" : ", ") + std::string("other ") + std::to_string(other);
  std::cout << "summary: " << lines.size() << " lines; " << g.EntN << " entities"
            << (kinds.empty() ? "" : " (" + kinds + ")") << "; " << ignored << " ignored; "
            << fellThrough << " fell through to a line segment; encoding " << EncodingName(encoding)
            << "\n";
  return (ignored || fellThrough) ? 1 : 0;
}

}  // namespace cli
