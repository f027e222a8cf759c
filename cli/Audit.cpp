// `exchange audit`: the lines of an exchange file that the reader passes over, and
// those it reads as a line segment without their being four numbers; the
// library's own lines counted by kind.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Json.h"
#include "exchange/LineForms.h"
#include "exchange/LineMatch.h"
#include "exchange/Tokenizer.h"
#include "support/MyFuncInternal.h"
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
  // The lines that are no findings, by what they are: the library writes them.
  long comments = 0, commentsAsSegments = 0, commands = 0, entityLines = 0, blank = 0;
  long ignored = 0, fellThrough = 0;
  Integer entities = 0;
  std::vector<long> byKind = std::vector<long>(16, 0);  // index: yn; 0 for any other
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;
};

constexpr Integer kFirstEntityRow = 29;

// Whether every token of the line has the form of a number.
bool AllNumbers(const string& line) {
  jwwread::Tokens t;
  t.Cut(line);
  for (Integer k = 0; k < t.n(); ++k)
    if (!myfunc_internal::IsRealText(t[k])) return false;
  return true;
}

std::string Quoted(const string& text) {
  std::string s;
  AppendJsonString(s, text);
  return s;
}

Audit AuditLines(const std::vector<string>& lines) {
  Audit a;
  a.lines = lines.size();
  // The same object and line function as OpenTempFile, so that the states the
  // lines depend on (polylines, dimensions) are those of a real reading.
  TJGdata g;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    jwwread::LineMatch m = jwwread::ReadLineObserved(g, lines[i]);
    if (m.blank) {
      ++a.blank;
      continue;
    }
    // S_Comment's lines; one of four words is read as a line segment.
    if (m.token0.starts_with(lineforms::kCommentKey)) {
      ++a.comments;
      if (m.row == kSegmentRow) ++a.commentsAsSegments;
      continue;
    }
    if (m.row != 0 && m.row != kSegmentRow) {
      ++(m.row >= kFirstEntityRow ? a.entityLines : a.commands);
      continue;
    }
    if (m.row == kSegmentRow && AllNumbers(lines[i])) {
      ++a.entityLines;
      continue;
    }
    // The line written for an empty command buffer.
    if (m.tokens == 1 && m.token0 == lineforms::kEmptyFile) {
      ++a.commands;
      continue;
    }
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
    } else {
      ++a.fellThrough;
      a.findings.push_back(
          {i + 1, "line segment",
           m.countMisses.empty()
               ? "not four numbers: " + Quoted(lines[i])
               : CountReason(m.token0, m) + ", so its four tokens are read as a line segment",
           lines[i]});
    }
  }
  a.entities = g.EntN;
  for (Integer k = 0; k < g.EntN && k < static_cast<Integer>(g.EntNo.size()); ++k) {
    const Integer yn = g.EntNo[static_cast<std::size_t>(k)].yn;
    ++a.byKind[static_cast<std::size_t>(yn >= 1 && yn <= 15 ? yn : 0)];
  }
  return a;
}

// "1 comment", "2 comments"; "1 entity", "2 entities".
std::string Counted(long n, const char* one, const char* many = nullptr) {
  return std::to_string(n) + " " + (n == 1 ? one : many ? many : std::string(one) + "s");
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
  const std::string asSegments =
      a.commentsAsSegments
          ? " (" + std::to_string(a.commentsAsSegments) + " read as a line segment)"
          : "";
  std::cout << "summary: " << Counted(static_cast<long>(a.lines), "line") << ": "
            << Counted(a.comments, "comment") << asSegments << ", " << Counted(a.commands, "command")
            << ", " << Counted(a.entityLines, "entity line") << ", " << a.blank << " blank, "
            << a.ignored << " ignored, " << a.fellThrough << " fell through to a line segment; "
            << Counted(a.entities, "entity", "entities")
            << (kinds.empty() ? "" : " (" + kinds + ")") << "; encoding "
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
  for (const auto& [key, n] : {std::pair{"comments", a.comments},
                               {"commentsReadAsSegments", a.commentsAsSegments},
                               {"commands", a.commands},
                               {"entityLines", a.entityLines},
                               {"blank", a.blank}}) {
    w.Key(key);
    w.Int(n);
  }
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
         "Lists, with its line number and the reason, every line of FILE (- for\n"
         "standard input) that no key takes (ignored), and every line that is read as\n"
         "a line segment without being four numbers: a key with the wrong number of\n"
         "tokens that falls through to the segment, or four tokens that are not all\n"
         "numbers (each such token reads as 0). The lines the library writes are no\n"
         "findings: comments (h#...), commands (header, layer, attribute and state\n"
         "lines, and hq) and entity lines are counted in the summary, with blank lines,\n"
         "the findings, the entities by kind and the encoding. A comment of four words\n"
         "is also read as a line segment; the summary says how many.\n"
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
