#include "cli/Call.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <tuple>
#include <type_traits>
#include <utility>

#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Dump.h"
#include "cli/Json.h"
#include "cli/Suggest.h"
#include "src/exchange/LossWords.h"
#include "src/exchange/Operations.h"
#include "src/platform/Platform.h"

namespace jww {

namespace cli {

namespace {

// Const and reference are stripped first, so a string taken by value and one taken by const
// reference give the same kind.
template <class T>
constexpr ArgKind KindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, Integer>)
    return ArgKind::Integer;
  else if constexpr (std::is_same_v<U, Double>)
    return ArgKind::Real;
  else if constexpr (std::is_same_v<U, Boolean>)
    return ArgKind::Boolean;
  else {
    // An operation with a parameter of another type stops the build where its table entry is made,
    // instead of being misread at run time.
    static_assert(std::is_same_v<U, string>, "an argument kind call cannot read");
    return ArgKind::String;
  }
}

// Must pick the field by the same type tests as KindOf, because ReadArgs fills only the field that
// belongs to the kind. The parentheses around a.s make decltype(auto) give a const reference, so
// the string is not copied on the way; the numbers go by value.
template <class T>
decltype(auto) ValueOf(const ArgValue& a) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, Integer>)
    return a.i;
  else if constexpr (std::is_same_v<U, Double>)
    return a.d;
  else if constexpr (std::is_same_v<U, Boolean>)
    return a.b;
  else
    return (a.s);
}

// One table entry from a member function: its argument kinds come from its
// parameter types, and the call is generated, so no operation has a parser of
// its own. An operation with a Boolean result succeeds when it gives true.
template <auto Fn, class R, class... A, std::size_t... I>
bool InvokeImpl(TJGdata& g, const std::vector<ArgValue>& args, std::index_sequence<I...>) {
  if constexpr (std::is_same_v<R, Boolean>) {
    return (g.*Fn)(ValueOf<A>(args[I])...);
  } else {
    (g.*Fn)(ValueOf<A>(args[I])...);
    // A result of any other type, void included, is dropped and counts as success.
    return true;
  }
}

// The unnamed parameter serves only to deduce R and A. Fn is a template argument and not a
// captured value, so the lambda captures nothing and converts to the plain function pointer that
// Operation::invoke holds.
template <auto Fn, class R, class... A>
Operation MakeOp(std::string_view name, R (TJGdata::*)(A...)) {
  return Operation{name, {KindOf<A>()...}, [](TJGdata& g, const std::vector<ArgValue>& args) {
                     return InvokeImpl<Fn, R, A...>(g, args, std::index_sequence_for<A...>{});
                   }};
}

// The script name is the member's own name turned into a literal, so renaming a member renames the
// operation too. An overloaded member has no single address, which is why OP_AS takes the
// signature and picks the form by a cast.
#define OP(name) MakeOp<&TJGdata::name>(#name, &TJGdata::name)
#define OP_AS(name, sig) \
  MakeOp<static_cast<sig>(&TJGdata::name)>(#name, static_cast<sig>(&TJGdata::name))


const char* KindName(ArgKind k) {
  switch (k) {
    case ArgKind::Integer:
      return "integer";
    case ArgKind::Real:
      return "real";
    case ArgKind::Boolean:
      return "true/false";
    case ArgKind::String:
      return "string";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

// One argument as written on the line: a JSON string literal or a bare word.
struct Piece {
  // Decides which kinds the piece may be read as: a string must be quoted and every other kind
  // must not be, so "5" in quotes is no integer.
  bool quoted;
  std::string raw;  // the word, or the literal as written
  string text;      // the literal's value
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Pieces are appended in line order, and those found before a fault stay in the vector. A line
// with nothing but blanks gives no pieces and true.
bool SplitLine(std::string_view line, std::vector<Piece>& pieces, std::string& why) {
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // Tested after the blanks are skipped, so trailing blanks do not produce an empty last piece.
    if (i >= line.size()) return true;
    Piece p;
    std::size_t start = i;
    if (line[i] == '"') {
      p.quoted = true;
      // Moves i behind the closing quote; the blank check below and the length of raw both rely on
      // that position.
      if (!ParseJsonString(line, i, p.text, why)) {
        why = "argument " + std::to_string(pieces.size()) + ": " + why;
        return false;
      }
      // Without this test, "a"b would be taken as two arguments although no blank divides them.
      if (i < line.size() && !IsBlank(line[i])) {
        why = "a blank must follow the closing double quote of argument " +
              std::to_string(pieces.size());
        return false;
      }
    } else {
      // A double quote inside a bare word has no special meaning: a"b is one word.
      p.quoted = false;
      while (i < line.size() && !IsBlank(line[i])) ++i;
    }
    p.raw = std::string(line.substr(start, i - start));
    pieces.push_back(std::move(p));
  }
}

// An optional "-" and decimal digits within the 32-bit range; outOfRange tells
// digits beyond it from a word that is no integer at all.
bool ParseInteger(const std::string& s, Integer& v, bool& outOfRange) {
  outOfRange = false;
  std::size_t k = (!s.empty() && s[0] == '-') ? 1 : 0;
  // True for an empty word and for a lone "-".
  if (k == s.size()) return false;
  // The digits are checked before the conversion because from_chars would report 99999999999x as
  // out of range, although it is no integer at all.
  for (std::size_t j = k; j < s.size(); ++j)
    if (s[j] < '0' || s[j] > '9') return false;
  // With only digits left, range is the one thing that can fail: 2147483648 sets outOfRange and
  // leaves v as it was, while -2147483648 still fits.
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  outOfRange = r.ec == std::errc::result_out_of_range;
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// C-locale decimal: optional "-", digits with an optional fraction (digits on at
// least one side of the point), an optional exponent, rounded to the nearest
// double; a value beyond the range of a double is refused.
bool ParseReal(const std::string& s, Double& v, bool& outOfRange) {
  outOfRange = false;
  std::size_t j = (!s.empty() && s[0] == '-') ? 1 : 0;
  std::size_t digits = 0;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++digits;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++digits;
  }
  // Accepts "5." and ".5" but refuses "." and "-". It also keeps out "inf" and "nan", which
  // from_chars would read.
  if (digits == 0) return false;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    ++j;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++expDigits;
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused whole and
    // not read as 1.
    if (expDigits == 0) return false;
  }
  if (j != s.size()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars gives the same error for too small and too large and leaves v unset, so strtod has
  // to tell them apart: 1e-400 becomes 0 and is accepted, 1e400 becomes infinite and is refused.
  if (r.ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large would be an infinity, which no number
    // text of the exchange file can carry, so it is refused.
    v = std::strtod(s.c_str(), nullptr);  // the process keeps the C locale
    outOfRange = !std::isfinite(v);
    return !outOfRange;
  }
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads the pieces as the kinds of op; on a mismatch `why` names the argument.
bool ReadArgs(const Operation& op, const std::vector<Piece>& pieces, std::vector<ArgValue>& args,
              std::string& why) {
  args.clear();
  if (pieces.size() != op.kinds.size()) {
    why = "expects " + std::to_string(op.kinds.size()) + " argument" +
          (op.kinds.size() == 1 ? "" : "s") + ", got " + std::to_string(pieces.size());
    return false;
  }
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    ArgValue a;
    a.kind = op.kinds[k];
    bool ok = false, outOfRange = false;
    switch (a.kind) {
      case ArgKind::Integer:
        ok = !p.quoted && ParseInteger(p.raw, a.i, outOfRange);
        break;
      case ArgKind::Real:
        ok = !p.quoted && ParseReal(p.raw, a.d, outOfRange);
        break;
      case ArgKind::Boolean:
        ok = !p.quoted && (p.raw == "true" || p.raw == "false");
        a.b = p.raw == "true";
        break;
      case ArgKind::String:
        ok = p.quoted;
        a.s = p.text;
        break;
    }
    if (outOfRange) {
      why = "argument " + std::to_string(k + 1) + " is out of range for " +
            (a.kind == ArgKind::Integer ? "a 32-bit integer" : "a double") + ": " +
            ShownBytes(p.raw);
      return false;
    }
    if (!ok) {
      why = "argument " + std::to_string(k + 1) + " must be " +
            (a.kind == ArgKind::Integer ? "an " : "a ") + KindName(a.kind) +
            (a.kind == ArgKind::String ? " in double quotes" : "") + ", got " + ShownBytes(p.raw);
      return false;
    }
    args.push_back(std::move(a));
  }
  return true;
}

// Used in the messages about wrong arguments; an operation without parameters needs words of its
// own there, as an empty list would read as a gap.
std::string KindList(const Operation& op) {
  std::string s;
  for (ArgKind k : op.kinds) {
    if (!s.empty()) s += ' ';
    s += KindName(k);
  }
  return s.empty() ? "no arguments" : s;
}

}  // namespace

// The library's table of operations, each entry carried out the one way.
#define CALL_PLAIN(name, params) OP(name),
#define CALL_FORM(name, form, params) OP_AS(name, operations::form),
#define CALL_OWN(name) OP(name),
const std::vector<Operation>& Operations() {
  static const std::vector<Operation> table = {JWW_OPERATIONS(CALL_PLAIN, CALL_FORM, CALL_OWN)};
  return table;
}
#undef CALL_PLAIN
#undef CALL_FORM
#undef CALL_OWN

#undef OP
#undef OP_AS

// Each kind brings its own leading blank, so an operation without arguments is just its name.
std::string DescribeOperation(const Operation& op) {
  std::string s(op.name);
  for (ArgKind k : op.kinds) {
    s += ' ';
    s += KindName(k);
  }
  return s;
}

namespace {

// No entry of the table: RunOperations handles this word before it looks up operations, so it has
// to be added to the suggestions separately.
constexpr std::string_view kDumpLine = "dump";

// The names a script line may start with, for "did you mean".
std::vector<std::string_view> ScriptNames() {
  std::vector<std::string_view> names{kDumpLine};
  for (const Operation& op : Operations()) names.push_back(op.name);
  return names;
}

// A file name of a script as it is shown: as a JSON literal, so that no
// character of it can act on the terminal.
std::string Quoted(const string& name) {
  std::string s;
  AppendJsonString(s, name);
  return s;
}

// What a failed operation says; the two that can fail are the file
// operations, which tell why.
std::string FailureText(const TJGdata& g, const Operation& op) {
  const jww::FileFailure& f = g.LastFileFailure();
  return std::string(op.name) + " failed: " + Quoted(f.file) + ": " + FailureWords(f);
}

// The operation forms of a name, or an empty list.
std::vector<const Operation*> FormsOf(std::string_view name) {
  // The match is exact, case included. S_Attr gives three pointers, the other names of the table
  // one each.
  std::vector<const Operation*> forms;
  for (const Operation& op : Operations())
    if (op.name == name) forms.push_back(&op);
  return forms;
}

// The form whose argument kinds the pieces read as; null with the message.
const Operation* ChooseForm(const std::vector<const Operation*>& forms,
                            const std::vector<Piece>& pieces, std::vector<ArgValue>& args,
                            std::string& why) {
  // Each form that fails overwrites why, so after the loop it speaks of the last form only. That
  // is why it is used just when there is a single form.
  for (const Operation* op : forms)
    if (ReadArgs(*op, pieces, args, why)) return op;
  // forms must not be empty; the caller has already turned away unknown names.
  const std::string name(forms[0]->name);
  if (forms.size() == 1) {
    why = name + " " + why + " (expected: " + KindList(*forms[0]) + ")";
  } else {
    std::string expected;
    for (const Operation* op : forms) {
      if (!expected.empty()) expected += " | ";
      expected += KindList(*op);
    }
    // For S_Attr the list starts "integer | true/false true/false", since a single reason would
    // describe only one of the forms.
    why = name + " expects one of: " + expected;
  }
  return nullptr;
}

// A script as Windows editors save it: UTF-8 behind a byte-order mark, which is
// taken away from the first line, or UTF-16, which is refused as a whole rather
// than read as operations no line names.
bool ScriptInUtf8(std::string& first, std::ostream& err) {
  if (first.starts_with("\xEF\xBB\xBF")) {
    first.erase(0, 3);
  } else if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
    err << "exchange call: line 1: UTF-16: save the script as UTF-8\n";
    return false;
  }
  return true;
}

}  // namespace

int RunOperations(TJGdata& g, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string line;
  long lineNo = 0;
  bool failed = false;
  while (std::getline(in, line)) {
    ++lineNo;
    if (lineNo == 1 && !ScriptInUtf8(line, err)) return 2;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size() || line[start] == '#') continue;

    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string name = line.substr(start, end - start);
    auto tell = [&](const std::string& what) {
      err << "exchange call: line " << lineNo << ": " << what << "\n";
    };
    auto stop = [&](const std::string& what) {
      tell(what);
      return 2;
    };

    std::vector<Piece> pieces;
    std::string why;
    if (!SplitLine(std::string_view(line).substr(end), pieces, why))
      return stop(ShownBytes(name) + ": " + why);

    if (name == kDumpLine) {
      if (!pieces.empty())
        return stop("dump expects no arguments, got " + std::to_string(pieces.size()));
      StreamSink sink(out);
      WriteState(g, sink);
      out << "\n";
      out.flush();
      continue;
    }

    const std::vector<const Operation*> forms = FormsOf(name);
    if (forms.empty())
      return stop("unknown operation " + ShownBytes(name) + DidYouMean(name, ScriptNames()));
    std::vector<ArgValue> args;
    const Operation* chosen = ChooseForm(forms, pieces, args, why);
    if (!chosen) return stop(why);
    if (!chosen->invoke(g, args)) {
      tell(FailureText(g, *chosen));
      failed = true;
    } else if (chosen->name == "SaveTempFile") {
      const std::string loss = DescribeSaveLoss(g);
      if (!loss.empty()) tell("SaveTempFile " + Quoted(args[0].s) + ": " + loss);
    }
  }
  return failed ? 1 : 0;
}

int CallMain(const std::vector<std::string>& args) {
  ParsedArgs a;
  int status = 0;
  if (!ParseArgs("call", args, {{"--escape-at", "a whole number"}}, 1, CallHelp, a, status))
    return status;
  Integer escapeAt = 0;
  if (a.HasValue("--escape-at")) {
    bool outOfRange = false;
    if (!ParseInteger(a.values.at("--escape-at"), escapeAt, outOfRange) || escapeAt < 1)
      return UsageError("call", "--escape-at needs a whole number from 1 to 2147483647");
  }
  if (!a.files.empty() && IsStandardInput(a.files[0]))
    return UsageError("call", "the operations come from standard input: FILE cannot be -");

  // Escape is never the live key here: a script decides when it goes down.
  long queries = 0;
  platform::SetEscapeKeySource([escapeAt, queries]() mutable {
    ++queries;
    return escapeAt > 0 && queries >= escapeAt;
  });

  TJGdata g;
  if (!a.files.empty() && !LoadDrawing(g, a.files[0], "call")) return 1;
  // The script is read to its end before its first line is carried out, so
  // that one cut short by a failed read is not carried out in part.
  std::string script;
  if (!StandardInputBytes("call", script)) return 1;
  std::istringstream lines(std::move(script));
  return RunOperations(g, lines, std::cout, std::cerr);
}

}  // namespace cli

namespace cli {

std::string CallHelp() {
  std::string s =
      "Usage: exchange call [--escape-at N] [FILE]\n"
      "Creates one drawing object, reads FILE into it when given (as dump does), then\n"
      "carries out the operations read from standard input, one per line: the name and\n"
      "its arguments in declared order, separated by blanks. Empty lines and lines\n"
      "starting with # are skipped. The script is UTF-8 (a byte-order mark is\n"
      "skipped); one in UTF-16 is refused. The script is read to its end before its\n"
      "first line is carried out: one that cannot be read is not carried out at all.\n"
      "Arguments: integer (optional -, decimal digits, 32-bit); real (C-locale decimal\n"
      "with optional fraction and exponent; an integer is a real too); true/false;\n"
      "string (a JSON string literal in double quotes, every JSON escape, lone\n"
      "surrogates allowed).\n"
      "  dump            prints the state as `exchange dump` does, on one line\n"
      "  --escape-at N   the Escape key reads as down from its N-th query on;\n"
      "                  without it, never (the live key is not read)\n"
      "OpenTempFile and SaveTempFile report a file they cannot read or write on\n"
      "standard error with the script line, and the script goes on. A file written in\n"
      "the ANSI code page, " + platform::AnsiCodePageName() + ", that lost characters it cannot hold\n"
      "(written as \"?\"), or in UTF-8 with lone surrogates (written as U+FFFD), is\n"
      "told there too, with how many and in which written lines.\n"
      "Exit status: 0; 1 when an operation failed or FILE is missing or unreadable;\n"
      "2 for bad usage and at the first line that cannot be carried out (an unknown\n"
      "name, an argument of the wrong form or number), the lines before it done.\n"
      "Operations:\n";
  for (const Operation& op : Operations()) s += "  " + DescribeOperation(op) + "\n";
  return s;
}

}  // namespace cli

}  // namespace jww
