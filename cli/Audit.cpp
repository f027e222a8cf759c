// `exchange audit`: the lines of an exchange file that the reader passes over, and
// those that a key with the wrong token count lets fall through to a segment.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Common.h"
#include "cli/Json.h"
#include "exchange/EntityKinds.h"
#include "exchange/JwwProbe.h"
#include "exchange/LineGrammar.h"
#include "exchange/Slots.h"
#include "platform/Platform.h"

namespace cli {

namespace {

using linegrammar::Row;

std::string Need(const Row& r) {
  return std::string("the ") + r.what + "'s " + std::to_string(r.n) +
         (r.count == linegrammar::Count::Exactly ? "" : " or more");
}

// "ci" with 6 tokens takes neither the circle's 4 nor the arc's 8 or more.
std::string CountReason(std::u16string_view key, Integer tokens,
                        const std::vector<const Row*>& misses) {
  std::string s;
  AppendJsonString(s, string(key));
  s += " with " + std::to_string(tokens) + " token" + (tokens == 1 ? "" : "s");
  if (misses.size() == 1) {
    const Row& x = *misses[0];
    const bool exactly = x.count == linegrammar::Count::Exactly;
    s += std::string(" needs ") + (exactly ? "exactly " : "") + std::to_string(x.n) +
         (exactly ? "" : " or more") + " for the " + x.what;
  } else if (misses.size() == 2) {
    s += " takes neither " + Need(*misses[0]) + " nor " + Need(*misses[1]);
  } else {
    s += " takes none of ";
    for (std::size_t k = 0; k < misses.size(); ++k) {
      if (k) s += k + 1 == misses.size() ? " and " : ", ";
      s += Need(*misses[k]);
    }
  }
  return s;
}

// Every line as the reader takes it, listed as it goes when no row takes it or
// when it falls through to the segment row past a key with the wrong count.
class Findings final : public linegrammar::LineObserver {
 public:
  long lines = 0, ignored = 0, fellThrough = 0;
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;

  void Opened(platform::TextEncoding e) override { encoding = e; }

  void Seen(const linegrammar::LineSeen& l) override {
    const long lineNo = ++lines;
    // A line read from its bytes has no key to miss.
    if (l.blank || l.fromBytes) return;
    const bool segment = l.row == &linegrammar::SegmentRow();
    if (l.row && !segment) return;
    std::vector<const Row*> misses = linegrammar::CountMisses(l.token0, l.tokens);
    // The segment row takes any four tokens: it has no key of its own to miss.
    std::erase(misses, &linegrammar::SegmentRow());
    if (!l.row) {
      ++ignored;
      std::string why;
      if (!misses.empty()) {
        why = CountReason(l.token0, l.tokens, misses);
      } else {
        why = "no key takes ";
        AppendJsonString(why, string(l.token0));
        why += " with " + std::to_string(l.tokens) + " token" + (l.tokens == 1 ? "" : "s");
      }
      std::cout << lineNo << ": ignored: " << why << "\n";
    } else if (!misses.empty()) {
      ++fellThrough;
      std::cout << lineNo << ": line segment: " << CountReason(l.token0, l.tokens, misses)
                << ", so its four tokens are read as a line segment\n";
    }
  }
};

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
  if (!platform::FileExists(name)) {
    std::cerr << "exchange audit: " << args[0] << ": no such file\n";
    return 1;
  }
  // The reader itself, so that every line is taken as a real reading takes it,
  // in the states (polylines, dimensions) that the lines before it left.
  TJGdata g;
  Findings found;
  if (!TJGdataProbe::OpenTempFileSeen(g, name, found)) {
    std::cerr << "exchange audit: " << args[0] << ": cannot be read or decoded\n";
    return 1;
  }
  const long ignored = found.ignored, fellThrough = found.fellThrough;

  std::vector<long> byKind(16, 0);
  long other = 0;
  for (std::size_t k = 0; k < slots::InUse(g.EntNo, g.EntN); ++k) {
    const Integer yn = g.EntNo[k].yn;
    if (entitykinds::NameOf(yn))
      ++byKind[static_cast<std::size_t>(yn)];
    else
      ++other;
  }
  std::string kinds;
  entitykinds::ForEach([&](auto k) {
    const long n = byKind[static_cast<std::size_t>(k.kKind)];
    if (!n) return;
    if (!kinds.empty()) kinds += ", ";
    kinds += std::string(k.name) + " " + std::to_string(n);
  });
  if (other) kinds += (kinds.empty() ? "" : ", ") + std::string("other ") + std::to_string(other);
  std::cout << "summary: " << found.lines << " lines; " << g.EntN << " entities"
            << (kinds.empty() ? "" : " (" + kinds + ")") << "; " << ignored << " ignored; "
            << fellThrough << " fell through to a line segment; encoding "
            << EncodingName(found.encoding) << "\n";
  return (ignored || fellThrough) ? 1 : 0;
}

}  // namespace cli
