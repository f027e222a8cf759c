// `exchange audit`: the lines of an exchange file that the reader passes over, and
// those that a key with the wrong token count lets fall through to a segment.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Json.h"
#include "exchange/EntityKinds.h"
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

// One line the audit reports.
struct Finding {
  std::size_t line;  // numbered from 1
  const char* kind;  // "ignored" or "line segment"
  std::string reason;
  string text;  // the line as read
};

// Every line as the reader takes it: the findings, and the counts of the summary.
struct Audit final : linegrammar::LineObserver {
  std::vector<Finding> findings;
  std::size_t lines = 0;
  long ignored = 0, fellThrough = 0;
  Integer entities = 0;
  std::vector<long> byKind = std::vector<long>(16, 0);  // index: yn; 0 for any other
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;

  void Opened(platform::TextEncoding e) override { encoding = e; }

  void Seen(const linegrammar::LineSeen& l) override {
    const std::size_t lineNo = ++lines;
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
      findings.push_back({lineNo, "ignored", why, string(l.text)});
    } else if (!misses.empty()) {
      ++fellThrough;
      findings.push_back({lineNo, "line segment",
                          CountReason(l.token0, l.tokens, misses) +
                              ", so its four tokens are read as a line segment",
                          string(l.text)});
    }
  }

  void CountKinds(const TJGdata& g) {
    entities = g.EntN;
    for (std::size_t k = 0; k < slots::InUse(g.EntNo, g.EntN); ++k) {
      const Integer yn = g.EntNo[k].yn;
      ++byKind[entitykinds::NameOf(yn) ? static_cast<std::size_t>(yn) : 0];
    }
  }
};

void PrintText(const Audit& a) {
  for (const Finding& f : a.findings)
    std::cout << f.line << ": " << f.kind << ": " << f.reason << "\n";
  std::string kinds;
  const auto add = [&](const char* name, long n) {
    if (!n) return;
    if (!kinds.empty()) kinds += ", ";
    kinds += std::string(name) + " " + std::to_string(n);
  };
  // The kinds in order, then any other (index 0).
  entitykinds::ForEach(
      [&](auto k) { add(k.name, a.byKind[static_cast<std::size_t>(decltype(k)::kKind)]); });
  add("other", a.byKind[0]);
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
  entitykinds::ForEach([&](auto k) {
    w.Key(k.name);
    w.Int(a.byKind[static_cast<std::size_t>(decltype(k)::kKind)]);
  });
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

  // The reader itself, so that every line is taken as a real reading takes it,
  // in the states (polylines, dimensions) that the lines before it left.
  TJGdata g;
  Audit a;
  if (!LoadDrawing(g, parsed.files[0], "audit", &a)) return 1;
  a.CountKinds(g);
  if (parsed.Has("--json"))
    PrintJson(a);
  else
    PrintText(a);
  return a.findings.empty() ? 0 : 1;
}

}  // namespace cli
