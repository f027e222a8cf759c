// `exchange audit`: the lines of an exchange file that the reader passes over, and
// those that a key with the wrong token count lets fall through to a segment.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Args.h"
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

// One line the audit reports.
struct Finding {
  std::size_t line;  // numbered from 1
  const char* kind;  // "ignored" or "line segment"
  std::string reason;
  string text;  // the line as read
};

struct Audit {
  std::vector<Finding> findings;
  std::size_t lines = 0;
  long ignored = 0, fellThrough = 0;
  Integer entities = 0;
  std::vector<long> byKind = std::vector<long>(16, 0);  // index: yn; 0 for any other
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;
};

Audit AuditLines(const std::vector<string>& lines) {
  Audit a;
  a.lines = lines.size();
  // The same object and line function as OpenTempFile, so that the states the
  // lines depend on (polylines, dimensions) are those of a real reading.
  TJGdata g;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    jwwread::LineMatch m = jwwread::ReadLineObserved(g, lines[i]);
    if (m.blank) continue;
    // The segment row takes any four tokens: it has no key of its own to miss.
    std::erase_if(m.countMisses, [](const auto& x) { return x.row == kSegmentRow; });
    if (m.row == 0) {
      ++a.ignored;
      std::string why;
      if (!m.countMisses.empty()) {
        why = CountReason(m.token0, m);
      } else {
        why = "no key takes ";
        AppendJsonString(why, m.token0);
        why += " with " + std::to_string(m.tokens) + " token" + (m.tokens == 1 ? "" : "s");
      }
      a.findings.push_back({i + 1, "ignored", why, lines[i]});
    } else if (m.row == kSegmentRow && !m.countMisses.empty()) {
      ++a.fellThrough;
      a.findings.push_back(
          {i + 1, "line segment",
           CountReason(m.token0, m) + ", so its four tokens are read as a line segment", lines[i]});
    }
  }
  a.entities = g.EntN;
  for (Integer k = 0; k < g.EntN && k < static_cast<Integer>(g.EntNo.size()); ++k) {
    const Integer yn = g.EntNo[static_cast<std::size_t>(k)].yn;
    ++a.byKind[static_cast<std::size_t>(yn >= 1 && yn <= 15 ? yn : 0)];
  }
  return a;
}

void PrintText(const Audit& a) {
  for (const Finding& f : a.findings)
    std::cout << f.line << ": " << f.kind << ": " << f.reason << "\n";
  std::string kinds;
  // Kinds 1 to 15 in order, then any other (index 0).
  for (Integer yn : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}) {
    const long n = a.byKind[static_cast<std::size_t>(yn)];
    if (!n) continue;
    if (!kinds.empty()) kinds += ", ";
    kinds += std::string(KindName(yn)) + " " + std::to_string(n);
  }
  std::cout << "summary: " << a.lines << " lines; " << a.entities << " entities"
            << (kinds.empty() ? "" : " (" + kinds + ")") << "; " << a.ignored << " ignored; "
            << a.fellThrough << " fell through to a line segment; encoding "
            << EncodingName(a.encoding) << "\n";
}

// {"findings":[{"line":..,"kind":..,"reason":..,"text":..}],"summary":{...}}
void PrintJson(const Audit& a) {
  JsonWriter w;
  w.BeginObject();
  w.Key("findings");
  w.BeginArray();
  for (const Finding& f : a.findings) {
    w.BeginObject();
    w.Key("line");
    w.Int(static_cast<std::int64_t>(f.line));
    w.Key("kind");
    w.Str(std::string_view(f.kind));
    w.Key("reason");
    w.Str(std::string_view(f.reason));
    w.Key("text");
    w.Str(f.text);
    w.EndObject();
  }
  w.EndArray();
  w.Key("summary");
  w.BeginObject();
  w.Key("lines");
  w.Int(static_cast<std::int64_t>(a.lines));
  w.Key("entities");
  w.Int(a.entities);
  w.Key("byKind");
  w.BeginObject();
  for (Integer yn = 1; yn <= 15; ++yn) {
    w.Key(KindName(yn));
    w.Int(a.byKind[static_cast<std::size_t>(yn)]);
  }
  w.EndObject();
  w.Key("ignored");
  w.Int(a.ignored);
  w.Key("fellThrough");
  w.Int(a.fellThrough);
  w.Key("encoding");
  w.Str(std::string_view(EncodingName(a.encoding)));
  w.EndObject();
  w.EndObject();
  std::cout << w.Text() << "\n";
}

}  // namespace

std::string AuditHelp() {
  return "Usage: exchange audit [--json] FILE\n"
         "Lists, with its line number, every line of FILE (- for standard input) that\n"
         "no key takes (ignored) and every line that a key with the wrong number of\n"
         "tokens lets fall through to a line segment, each with its reason; empty and\n"
         "all-blank lines are not listed. Ends with a summary: lines, entities by kind,\n"
         "ignored lines, lines fallen through, and the encoding.\n"
         "  --json   the same as one JSON object: \"findings\" (each with \"line\",\n"
         "           \"kind\", \"reason\" and \"text\") and \"summary\"\n"
         "Exit status: 0 when nothing is listed, 1 when something is (and when FILE\n"
         "is missing or unreadable), 2 for bad usage.\n";
}

int AuditMain(const std::vector<std::string>& args) {
  ParsedArgs parsed;
  int status = 0;
  if (!ParseArgs("audit", args, {{"--json", ""}}, 1, AuditHelp, parsed, status)) return status;
  if (parsed.files.empty()) return UsageError("audit", "expects a FILE");

  std::vector<string> lines;
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;
  if (!LoadLines(parsed.files[0], "audit", lines, encoding)) return 1;
  Audit a = AuditLines(lines);
  a.encoding = encoding;
  if (parsed.Has("--json"))
    PrintJson(a);
  else
    PrintText(a);
  return a.findings.empty() ? 0 : 1;
}

}  // namespace cli
