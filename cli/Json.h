// JSON text for the exchange program: a compact writer whose strings are the
// library's UTF-16 texts (a lone surrogate is kept as a \u escape, so nothing of a
// text is lost), and the reader of one JSON string literal used by `call`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Output.h"

namespace jww {

namespace cli {

// Appends values to one line of JSON, handed to the sink in parts as it is
// made; commas are placed by the writer. Finish hands on the rest.
class JsonWriter {
 public:
  explicit JsonWriter(TextSink& sink) : out_(sink) {}
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view name);  // inside an object, before each value
  void Int(std::int64_t v);
  void Real(double v);
  void Bool(bool v);
  void Str(std::u16string_view s);
  void Str(std::string_view utf8);  // a text of the program's own, in UTF-8

  void Finish() { out_.Flush(); }

 private:
  void BeforeValue();
  PartBuffer out_;
  std::vector<bool> first_;  // per open container: no element written yet
  bool afterKey_ = false;
};

// A compact JSON text laid out for reading: each member and element on a line
// of its own, indented by two blanks per level, a blank after each colon; empty
// objects and arrays stay "{}" and "[]". The text itself is not checked. It
// comes in parts and goes on to the next sink in parts; Finish after the last.
class IndentingSink final : public TextSink {
 public:
  explicit IndentingSink(TextSink& next) : next_(next) {}
  void Put(std::string_view json) override;
  void Finish();

 private:
  void BreakLine();
  TextSink& next_;
  std::string out_;
  std::size_t depth_ = 0;
  bool inString_ = false;
  bool escaped_ = false;   // the last character was a backslash inside a string
  bool openLast_ = false;  // the last character opened an object or an array
};

// The same for a whole text at once.
std::string Indented(std::string_view json);

// The shortest text that reads back to the same double. JSON has no form for
// infinities and NaN; they are written as the strings "Infinity", "-Infinity"
// and "NaN" so that the document stays valid.
void AppendReal(std::string& out, double v);

// Appends s as a JSON string literal in UTF-8; a surrogate pair becomes one
// character, a lone surrogate the escape \uXXXX.
void AppendJsonString(std::string& out, std::u16string_view s);

// A text for a message or a listing on the terminal: UTF-8, with what a
// terminal would act on (control characters, C1 ones and DEL included) and
// what UTF-8 cannot carry (a lone surrogate) written as JSON writes them inside
// a string (\n, \t, \u001b, \ud800). Quote marks and backslashes stay as they
// are, so that ordinary names and lines read unchanged.
std::string Shown(std::u16string_view text);

// Bytes from outside (a file name, a word of a script) shown as Shown shows a
// text; a byte that is not part of UTF-8 as \xHH.
std::string ShownBytes(std::string_view bytes);

// Reads one JSON string literal starting at text[pos] (which must be the opening
// quote). On success pos is just past the closing quote. All JSON escapes are
// taken, \u escapes of lone surrogates included; raw text must be valid UTF-8
// without control characters. On failure `why` says what was wrong.
bool ParseJsonString(std::string_view text, std::size_t& pos, std::u16string& value,
                     std::string& why);

}  // namespace cli

}  // namespace jww
