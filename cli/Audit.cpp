// `exchange audit`: the lines of an exchange file that the reader passes over, and
// those it reads as a line segment without their being four numbers; the
// library's own lines counted by kind.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Json.h"
#include "src/exchange/EntityKinds.h"
#include "src/exchange/LineForms.h"
#include "src/exchange/LineGrammar.h"
#include "src/exchange/Slots.h"
#include "src/exchange/Tokenizer.h"
#include "src/platform/Platform.h"
#include "src/support/MyFuncInternal.h"

namespace jww {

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

// Whether every token of the line has the form of a number.
bool AllNumbers(std::u16string_view line) {
  jwwread::Tokens t;
  t.Cut(line);
  for (Integer k = 0; k < t.n(); ++k)
    if (!myfunc_internal::IsRealText(t[k])) return false;
  return true;
}

// The rows that add an entity (or read the dimension line); the others set
// header, layer, attribute or reader state.
bool IsEntityRow(const Row& r) {
  using linegrammar::Effect;
  switch (r.effect) {
    case Effect::Circle:
    case Effect::Arc:
    case Effect::Text:
    case Effect::Point:
    case Effect::Mark:
    case Effect::Block:
    case Effect::Solid2Line:
    case Effect::Solid3Line:
    case Effect::Solid4Line:
    case Effect::SolidC:
    case Effect::SolidE:
    case Effect::SolidO:
    case Effect::SolidG:
    case Effect::Segment:
      return true;
    default:
      return false;
  }
}

std::string Quoted(std::u16string_view text) {
  std::string s;
  AppendJsonString(s, text);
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
  // The lines that are no findings, by what they are: the library writes them.
  long comments = 0, commentsAsSegments = 0, commands = 0, entityLines = 0, blank = 0;
  long ignored = 0, fellThrough = 0;
  Integer entities = 0;
  std::vector<long> byKind = std::vector<long>(16, 0);  // index: yn; 0 for any other
  platform::TextEncoding encoding = platform::TextEncoding::Ansi;
  // The file's bytes judged as UTF-8, line by line (no character holds a line
  // break): a file in the code page that reads as UTF-8 is noted.
  platform::Utf8Form form = platform::Utf8Form::Ascii;

  void Opened(platform::TextEncoding e) override { encoding = e; }

  bool LooksLikeUtf8() const {
    return encoding == platform::TextEncoding::Ansi && form == platform::Utf8Form::Utf8;
  }

  void Seen(const linegrammar::LineSeen& l) override {
    const std::size_t lineNo = ++lines;
    // A line read from its bytes is ASCII.
    if (!l.fromBytes) form = std::max(form, platform::Utf8FormOf(l.bytes));
    if (l.blank) {
      ++blank;
    } else if (l.fromBytes) {
      // Four ASCII tokens read from their bytes; the line break left out.
      const std::string_view line = l.bytes.substr(0, l.bytes.find_first_of("\r\n"));
      Judge(lineNo, {}, l.tokens, l.row, string(line.begin(), line.end()));
    } else {
      Judge(lineNo, l.token0, l.tokens, l.row, l.text);
    }
  }

  // The library's own lines are counted by what they are; any other line that
  // no row takes, or that is read as a segment without being four numbers, is a
  // finding.
  void Judge(std::size_t lineNo, std::u16string_view token0, Integer tokens, const Row* row,
             std::u16string_view text) {
    const bool segment = row == &linegrammar::SegmentRow();
    if (token0.starts_with(lineforms::kCommentKey)) {
      // S_Comment's lines; one of four words is read as a line segment.
      ++comments;
      if (segment) ++commentsAsSegments;
    } else if (row && !segment) {
      ++(IsEntityRow(*row) ? entityLines : commands);
    } else if (segment && AllNumbers(text)) {
      ++entityLines;
    } else if (tokens == 1 && token0 == lineforms::kEmptyFile) {
      ++commands;  // the line written for an empty command buffer
    } else {
      Find(lineNo, token0, tokens, row, text);
    }
  }

  void Find(std::size_t lineNo, std::u16string_view token0, Integer tokens, const Row* row,
            std::u16string_view text) {
    std::vector<const Row*> misses = linegrammar::CountMisses(token0, tokens);
    // The segment row takes any four tokens: it has no key of its own to miss.
    std::erase(misses, &linegrammar::SegmentRow());
    if (!row) {
      ++ignored;
      std::string why;
      if (!misses.empty()) {
        why = CountReason(token0, tokens, misses);
      } else {
        why = "no key takes ";
        AppendJsonString(why, string(token0));
        why += " with " + std::to_string(tokens) + " token" + (tokens == 1 ? "" : "s");
      }
      findings.push_back({lineNo, "ignored", why, string(text)});
    } else {
      ++fellThrough;
      findings.push_back({lineNo, "line segment",
                          misses.empty() ? "not four numbers: " + Quoted(text)
                                         : CountReason(token0, tokens, misses) +
                                               ", so its four tokens are read as a line segment",
                          string(text)});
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

// "1 comment", "2 comments"; "1 entity", "2 entities".
std::string Counted(long n, const char* one, const char* many = nullptr) {
  return std::to_string(n) + " " + (n == 1 ? one : many ? many : std::string(one) + "s");
}

void PrintText(const Audit& a) {
  for (const Finding& f : a.findings)
    std::cout << f.line << ": " << f.kind << ": " << f.reason << "\n";
  if (a.LooksLikeUtf8()) std::cout << "note: " << LooksLikeUtf8Note() << "\n";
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
  const std::string asSegments =
      a.commentsAsSegments
          ? " (" + std::to_string(a.commentsAsSegments) + " read as a line segment)"
          : "";
  std::cout << "summary: " << Counted(static_cast<long>(a.lines), "line") << ": "
            << Counted(a.comments, "comment") << asSegments << ", "
            << Counted(a.commands, "command") << ", " << Counted(a.entityLines, "entity line")
            << ", " << a.blank << " blank, " << a.ignored << " ignored, " << a.fellThrough
            << " fell through to a line segment; " << Counted(a.entities, "entity", "entities")
            << (kinds.empty() ? "" : " (" + kinds + ")") << "; encoding "
            << EncodingName(a.encoding) << "\n";
}

// {"findings":[{"line":..,"kind":..,"reason":..,"text":..}],"summary":{...}}
void PrintJson(const Audit& a) {
  StreamSink out(std::cout);
  JsonWriter w(out);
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
  w.Key("notes");
  w.BeginArray();
  if (a.LooksLikeUtf8()) w.Str(LooksLikeUtf8Note());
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
  w.Finish();
  std::cout << "\n";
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
         "A file without a byte-order mark is read in the ANSI code page, " + platform::AnsiCodePageName() + ";\n"
         "when its bytes are well-formed UTF-8 with characters beyond ASCII, a note\n"
         "says so (no finding: the file is read as it is).\n"
         "  --json   the same as one JSON object: \"findings\" (each with \"line\",\n"
         "           \"kind\", \"reason\" and \"text\"), \"notes\" (texts) and \"summary\"\n"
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

}  // namespace jww
