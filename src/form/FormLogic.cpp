// The form kit's shared logic: values, checks, memory file, headless answers,
// layout. Nothing here knows a toolkit.
#include "src/form/FormLogic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "exchange/JwwText.h"
#include "support/ToolServices.h"

namespace jww::detail::form {

namespace {

// The kit's own messages, for a field whose check brings none.
constexpr std::u16string_view kNotANumber = u"数値を入力して下さい。";
constexpr std::u16string_view kNotAnInteger = u"整数を入力して下さい。";
constexpr std::u16string_view kNotOnOneLine = u"改行は入力できません。";
constexpr std::u16string_view kNotAnItem = u"一覧から選んで下さい。";
constexpr std::u16string_view kNotHeldBefore = u"「";
constexpr std::u16string_view kNotHeldAfter = u"」は図面の文字コードで書けません。";

// The memory file's first line: the format, then its version.
constexpr std::string_view kMemoryFormat = "JwwForm ";
// This has to begin with kMemoryFormat, because IsKitMemory recognises a saved file by that prefix
// while MemoryFromLines compares the whole line.
constexpr std::u16string_view kMemoryMagic = u"JwwForm 1";

// U+3000 is the full-width space of Japanese input. Line breaks are not blanks here, so trimming
// does not hide one from the checks that follow.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The text as ASCII bytes, or false when it holds anything else.
bool AsciiOf(std::u16string_view s, std::string& out) {
  out.clear();
  for (char16_t c : s) {
    // Full-width digits such as "１２" fail here, as do control characters and DEL. On false, out
    // holds just the part before the offending character.
    if (c > 0x7E || c < 0x20) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

// Widens byte by byte, which is right for ASCII alone. Field keys qualify because a declaration
// with any other key is refused before the form is asked.
std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// These words are written into the memory file's fields line. Changing one makes the files already
// saved stop matching, and their values are then no longer offered.
const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Real:
      return "real";
    case FieldKind::Integer:
      return "integer";
    case FieldKind::Text:
      return "text";
    case FieldKind::Choice:
      return "choice";
    case FieldKind::CheckBox:
      return "check";
  }
  return "";
}

// "key:kind ..." : which form a memory file belongs to.
std::u16string FieldsLine(const Form::Declaration& declared) {
  // A real field w followed by a check box f gives "fields w:real f:check". Keys, kinds and order
  // count; labels, units, defaults and items do not, so those can change without losing what was
  // remembered.
  std::string line = "fields";
  for (const Field& f : declared.fields) line += " " + f.key + ":" + KindName(f.kind);
  return Ascii(line);
}

std::u16string LabelWithoutColon(std::u16string_view label) {
  // Trimmed before and after the colons go, so "幅 ：" becomes "幅". FirstRejection then adds its own
  // ": " without doubling the colon.
  label = Trimmed(label);
  while (!label.empty() && (label.back() == u':' || label.back() == u'：')) label.remove_suffix(1);
  return std::u16string(Trimmed(label));
}

// The characters of a text the drawing's exchange file cannot hold (none
// without a drawing: the encoding is not known yet).
std::u16string NotHeld(std::u16string_view text, const TJGdata* drawing) {
  return drawing ? CharactersNotHeld(text, drawing->MojiCode) : std::u16string();
}

// An integer is widened to double, which holds any int exactly, so one FormCheck serves both
// number kinds.
std::optional<double> NumberOf(const Field& field, std::u16string_view text) {
  if (field.kind == FieldKind::Real) return ReadReal(text);
  if (const auto v = ReadInteger(text)) return *v;
  return std::nullopt;
}

// A number that fails its check gets the check's message; a text that is no
// number the declaration's own message if it has one, else the kit's.
std::u16string MessageFor(const Field& field, std::u16string_view text, const TJGdata* drawing) {
  // Expects a text that Acceptable has refused. With no unwritable characters to report, a line
  // break is the one reason left for a Text field.
  if (field.kind == FieldKind::Text) {
    const std::u16string missing = NotHeld(text, drawing);
    if (missing.empty()) return std::u16string(kNotOnOneLine);
    return std::u16string(kNotHeldBefore) + missing + std::u16string(kNotHeldAfter);
  }
  if (field.kind == FieldKind::Choice || field.kind == FieldKind::CheckBox)
    return std::u16string(kNotAnItem);
  const auto number = NumberOf(field, text);
  if (number) return field.check.MessageFor(*number, drawing);
  if (field.check.MessageGiven()) return field.check.Message();
  return std::u16string(field.kind == FieldKind::Real ? kNotANumber : kNotAnInteger);
}

// Splits at unescaped ",", turning "\," and "\\" into "," and "\". False for a
// "\" before anything else or at the end. (A comma needs no quoting in a shell
// or a CMake list, where ";" would.)
bool SplitAnswers(std::string_view s, std::vector<std::string>& parts) {
  // Starting with one empty part means parts[0] exists even for an empty string, which
  // AnswerHeadless relies on. A trailing comma adds an empty last part, so "ok," is later refused
  // as not key=value.
  parts.assign(1, std::string());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != ',' && s[i + 1] != '\\')) return false;
      // Steps over the backslash and takes the next character literally: "ok,t=a\,b" splits into
      // "ok" and "t=a,b".
      parts.back() += s[++i];
    } else if (s[i] == ',') {
      parts.emplace_back();
    } else {
      parts.back() += s[i];
    }
  }
  return true;
}

std::string KnownKeys(const Form::Declaration& declared) {
  std::string keys;
  for (const Field& f : declared.fields) keys += (keys.empty() ? "" : ", ") + f.key;
  return keys.empty() ? "none" : keys;
}

const Field* FindField(const Form::Declaration& declared, std::string_view key,
                       std::size_t& index) {
  // The caller's index is the loop counter itself. When no key matches it ends at fields.size(),
  // so it may be used only with a non-null result.
  for (index = 0; index < declared.fields.size(); ++index)
    if (declared.fields[index].key == key) return &declared.fields[index];
  return nullptr;
}

// A check box's answer in the forms a test may write it.
std::optional<std::u16string_view> CheckBoxText(std::string_view v) {
  // Whatever spelling was used, the result is one of the two texts Acceptable takes for a check
  // box. The comparison is case-sensitive: "True" is no answer.
  if (v == "1" || v == "true") return kChecked;
  if (v == "0" || v == "false") return kUnchecked;
  return std::nullopt;
}

}  // namespace

std::optional<double> ReadReal(std::u16string_view text) {
  std::string s;
  if (!AsciiOf(Trimmed(text), s) || s.empty()) return std::nullopt;
  // Only digits, one sign in front, ".", and an exponent: from_chars alone would
  // also take "inf" and "nan", and no "+".
  std::size_t start = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (s.find_first_not_of("0123456789.eE+-", start) != std::string::npos) return std::nullopt;
  // The leading sign has already been skipped, and from_chars would accept a further minus by
  // itself, so "+-5" has to be stopped here.
  if (start < s.size() && (s[start] == '+' || s[start] == '-')) return std::nullopt;
  double v = 0;
  const char* first = s.data() + start;
  const char* last = s.data() + s.size();
  const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
  // Reading must reach the end: "1.2.3" stops after 1.2 and is refused. "1e999" is out of range,
  // and a lone sign leaves nothing to read.
  if (ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
  // The number was read without its sign, so the minus is put back here: "-2.5" is read as 2.5 and
  // returned as -2.5.
  return s[0] == '-' ? -v : v;
}

std::optional<int> ReadInteger(std::u16string_view text) {
  std::string s;
  if (!AsciiOf(Trimmed(text), s) || s.empty()) return std::nullopt;
  const std::size_t start = s[0] == '+' ? 1 : 0;  // from_chars takes "-" but no "+"
  // Once the "+" is skipped, from_chars would read "+-5" as -5.
  if (start == 1 && s.size() > 1 && s[1] == '-') return std::nullopt;
  int v = 0;
  const char* last = s.data() + s.size();
  const auto [end, ec] = std::from_chars(s.data() + start, last, v);
  // A value beyond int, such as "3000000000", sets ec. "12.0" stops at the point, so end differs
  // from last and a decimal is refused rather than cut.
  if (ec != std::errc() || end != last) return std::nullopt;
  return v;
}

// Yields one text per field in declaration order. The same index then serves the fields, the texts
// and the remembered values.
Texts InitialTexts(const Form::Declaration& declared) {
  Texts texts;
  for (const Field& f : declared.fields) texts.push_back(f.initial);
  return texts;
}

// With a null drawing, whatever needs one passes: a drawing check accepts any finite number, and a
// text's characters are not tested against the encoding. A value accepted while loading the memory
// can therefore still be refused once the drawing is read.
bool Acceptable(const Field& field, std::u16string_view text, const TJGdata* drawing) {
  switch (field.kind) {
    case FieldKind::Real:
    case FieldKind::Integer: {
      const auto v = NumberOf(field, text);
      return v && field.check.Passes(*v, drawing);
    }
    case FieldKind::Text:
      return text.find_first_of(u"\r\n") == std::u16string_view::npos &&
             NotHeld(text, drawing).empty();
    case FieldKind::Choice:
      // The match is exact, without trimming. A choice declared with an index outside its items
      // starts with an empty text, which fails here unless one of the items is empty.
      return std::find(field.items.begin(), field.items.end(), text) != field.items.end();
    case FieldKind::CheckBox:
      return text == kChecked || text == kUnchecked;
  }
  return false;
}

std::optional<Rejection> FirstRejection(const Form::Declaration& declared, const Texts& texts,
                                        const TJGdata* drawing) {
  for (std::size_t i = 0; i < declared.fields.size(); ++i) {
    const Field& f = declared.fields[i];
    // A field without a text counts as empty, so a missing number is refused instead of being read
    // past the end of texts.
    const std::u16string_view text = i < texts.size() ? std::u16string_view(texts[i]) : u"";
    if (Acceptable(f, text, drawing)) continue;
    std::u16string message = LabelWithoutColon(f.label);
    if (!message.empty()) message += u": ";
    return Rejection{i, message + MessageFor(f, text, drawing)};
  }
  return std::nullopt;
}

bool FromDrawing(const Field& field) { return static_cast<bool>(field.fromDrawing); }

std::u16string DrawingText(const Field& field, const TJGdata& drawing) {
  // Runs the field's function anew at each call. Remembered compares its result with the accepted
  // text, so the function should give the same value for the same drawing.
  return field.fromDrawing ? field.fromDrawing(drawing) : field.initial;
}

bool AnyFromDrawing(const Form::Declaration& declared) {
  return std::any_of(declared.fields.begin(), declared.fields.end(),
                     [](const Field& f) { return FromDrawing(f); });
}

// Meant for texts that Acceptable has passed. The fallbacks, 0 for a number and -1 for a choice,
// arise only for a text that was not accepted.
FormValue Parse(const Field& field, std::u16string_view text) {
  FormValue v;
  v.key = field.key;
  switch (field.kind) {
    case FieldKind::Real:
      v.real = ReadReal(text).value_or(0);
      break;
    case FieldKind::Integer:
      v.integer = ReadInteger(text).value_or(0);
      // Lets GetReal answer for an integer field too.
      v.real = v.integer;
      break;
    case FieldKind::Text:
      v.text = text;
      break;
    case FieldKind::Choice: {
      v.text = text;
      const auto it = std::find(field.items.begin(), field.items.end(), text);
      v.choice = it == field.items.end() ? -1 : static_cast<int>(it - field.items.begin());
      break;
    }
    case FieldKind::CheckBox:
      v.checked = text == kChecked;
      break;
  }
  return v;
}

FormAnswers AnswersOf(const Form::Declaration& declared, const Texts& texts) {
  FormAnswers answers;
  for (std::size_t i = 0; i < declared.fields.size() && i < texts.size(); ++i)
    AnswersAccess::Values(answers).push_back(Parse(declared.fields[i], texts[i]));
  return answers;
}

// ---- The memory file

std::vector<std::u16string> MemoryLines(const Form::Declaration& declared, const Memory& memory) {
  // The order matters when reading back: MemoryFromLines expects the format line first and the
  // fields line second, and takes the position and value lines after them in any order.
  std::vector<std::u16string> lines = {std::u16string(kMemoryMagic), FieldsLine(declared)};
  if (memory.position) {
    lines.push_back(Ascii("position " + std::to_string(memory.position->left) + " " +
                          std::to_string(memory.position->top)));
  }
  for (std::size_t i = 0; i < declared.fields.size() && i < memory.values.size(); ++i) {
    // A field with nothing remembered gets no line, so it is offered its default or the drawing's
    // value next time. The value runs to the end of its line, which works because Acceptable
    // refuses line breaks in a Text field.
    if (memory.values[i])
      lines.push_back(Ascii("value " + declared.fields[i].key + " ") + *memory.values[i]);
  }
  return lines;
}

Memory MemoryFromLines(const Form::Declaration& declared,
                       const std::vector<std::u16string>& lines) {
  Memory none;
  // Sized before the first return, because callers index values by field even when nothing was
  // remembered.
  none.values.resize(declared.fields.size());
  // No lines at all, as with an empty memory path, also ends here. From here on, a malformed line
  // discards the whole memory, including what was already read.
  if (lines.size() < 2 || lines[0] != kMemoryMagic || lines[1] != FieldsLine(declared)) return none;
  Memory memory = none;
  for (std::size_t n = 2; n < lines.size(); ++n) {
    const std::u16string& line = lines[n];
    if (line.starts_with(u"position ")) {
      // 9 is the length of "position ". For "position -1200 40" the rest splits at its blank into
      // left -1200 and top 40; negative places are valid, since a screen may lie left of the main
      // one.
      const std::u16string_view rest = std::u16string_view(line).substr(9);
      const std::size_t blank = rest.find(u' ');
      if (blank == std::u16string_view::npos) return none;
      const auto left = ReadInteger(rest.substr(0, blank));
      const auto top = ReadInteger(rest.substr(blank + 1));
      // A second position line makes the file malformed, like a number that does not read.
      if (!left || !top || memory.position) return none;
      memory.position = Position{*left, *top};
    } else if (line.starts_with(u"value ")) {
      const std::u16string_view rest = std::u16string_view(line).substr(6);
      const std::size_t blank = rest.find(u' ');
      std::string key;
      // The blank after the key is required even for an empty value: "value t " gives t an empty
      // text, whereas "value t" discards the memory.
      if (blank == std::u16string_view::npos || !AsciiOf(rest.substr(0, blank), key)) return none;
      std::size_t index = 0;
      const Field* field = FindField(declared, key, index);
      // An unknown key, or one that already has a value, discards the whole memory.
      if (!field || memory.values[index]) return none;
      const std::u16string_view value = rest.substr(blank + 1);
      // A value the field no longer takes (its check changed) is not offered.
      if (Acceptable(*field, value)) memory.values[index] = std::u16string(value);
    } else {
      return none;
    }
  }
  return memory;
}

Memory LoadMemory(const Form::Declaration& declared) {
  std::vector<std::u16string> lines;
  // The outcome of the read is not looked at. Lines that do not open with this form's two header
  // lines simply yield nothing remembered.
  if (!declared.memoryFile.empty()) ReadMemoryFile(declared.memoryFile, lines);
  return MemoryFromLines(declared, lines);
}

bool IsKitMemory(std::string_view bytes) {
  // Skips a UTF-8 byte order mark. The version is left out of the test, so a file starting
  // "JwwForm 2" counts as the kit's own here, although MemoryFromLines would take no values from
  // it.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes.starts_with(kMemoryFormat);
}

bool SaveMemory(const Form::Declaration& declared, const Memory& memory) {
  // An empty path means nothing is to be kept, which counts as success.
  return declared.memoryFile.empty() ||
         WriteMemoryFile(declared.memoryFile, MemoryLines(declared, memory), IsKitMemory);
}

bool AwaitsDrawing(const Field& field, const std::optional<std::u16string>& remembered) {
  // True for a drawing field when nothing is remembered, or when its offer puts the drawing first.
  // AskWith fills the dialog's awaiting flags by this same test, so they agree with the texts from
  // OfferedTexts.
  return FromDrawing(field) && !(remembered && field.offer == FormOffer::Remembered);
}

Texts OfferedTexts(const Form::Declaration& declared, const Memory& memory,
                   const TJGdata* drawing) {
  // Starts from the declared defaults. A field awaiting the drawing takes the drawing's value, and
  // any other field takes its remembered value if there is one.
  Texts texts = InitialTexts(declared);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::optional<std::u16string> remembered =
        i < memory.values.size() ? memory.values[i] : std::nullopt;
    if (AwaitsDrawing(declared.fields[i], remembered)) {
      // Stays empty while the drawing is still being read; the dialog puts the value in once the
      // reading is done.
      texts[i] = drawing ? DrawingText(declared.fields[i], *drawing) : std::u16string();
    } else if (remembered) {
      texts[i] = *remembered;
    }
  }
  return texts;
}

std::optional<std::u16string> Remembered(const Field& field, const std::u16string& text,
                                         const TJGdata& drawing) {
  if (!FromDrawing(field)) return text;
  // A value left as the drawing gave it is not kept, so the next drawing can offer its own. If the
  // drawing gives "100" and the person leaves it, nothing is stored; "120" is stored and offered
  // next time, unless the field's offer is Drawing.
  if (field.offer == FormOffer::Drawing || text == DrawingText(field, drawing))
    return std::nullopt;
  return text;
}

// ---- Headless answers

Headless AnswerHeadless(const Form::Declaration& declared, std::string_view answers, Texts& texts,
                        const TJGdata* drawing) {
  const std::string variable = kFormAnswersVariable;
  auto refuse = [&](const std::string& why) {
    return Headless{FormOutcome::Refused, variable + ": " + why};
  };
  std::vector<std::string> parts;
  if (!SplitAnswers(answers, parts))
    return refuse("a \\ must be followed by , or \\ (to write them in a value)");
  // The first part must match exactly, with no trimming: " cancel" is refused as an unknown
  // beginning.
  if (parts[0] == "cancel") {
    if (parts.size() > 1) return refuse("cancel takes no values");
    return Headless{FormOutcome::Cancel, ""};
  }
  if (parts[0] != "ok")
    return refuse("must begin with ok or cancel, not \"" + parts[0] +
                  "\" (e.g. ok,key=value,key=value)");
  // Marks the fields the answers have set, so that a repeated key is refused instead of the last
  // one winning. Fields not named keep the offered texts passed in.
  std::vector<bool> named(declared.fields.size(), false);
  for (std::size_t p = 1; p < parts.size(); ++p) {
    // Splits at the first "=", so a value may contain more of them: "t=a=b" sets t to "a=b".
    const std::size_t eq = parts[p].find('=');
    if (eq == std::string::npos) return refuse("\"" + parts[p] + "\" is not key=value");
    const std::string key = parts[p].substr(0, eq);
    const std::string value = parts[p].substr(eq + 1);
    std::size_t index = 0;
    const Field* field = FindField(declared, key, index);
    if (!field)
      return refuse("the form has no field " + key + " (its keys: " + KnownKeys(declared) + ")");
    if (named[index]) return refuse(key + " is given twice");
    named[index] = true;
    if (field->kind == FieldKind::CheckBox) {
      const auto text = CheckBoxText(value);
      if (!text)
        return refuse(key + " is a check box: 1 or 0 (true or false), not \"" + value + "\"");
      // The caller's texts are changed in place and may be partly changed when a later answer is
      // refused. AskWith reads the final answers from them after Ok.
      texts[index] = std::u16string(*text);
    } else {
      const auto text = Utf8ToText(value);
      if (!text) return refuse(key + ": the value is not UTF-8");
      texts[index] = *text;
    }
  }
  // Checks the fields that were not named as well, so an offered default or remembered value that
  // this drawing does not allow also refuses the run.
  if (const auto rejection = FirstRejection(declared, texts, drawing)) {
    const Field& f = declared.fields[rejection->field];
    std::string why = f.key + "=" + TextToUtf8(texts[rejection->field]) +
                      " is refused: " + TextToUtf8(rejection->message);
    // The message for a choice only asks to pick from the list, which a headless run does not
    // show, so the items are spelled out.
    if (f.kind == FieldKind::Choice) {
      why += " (the items:";
      for (const std::u16string& item : f.items) why += " \"" + TextToUtf8(item) + "\"";
      why += ")";
    }
    return refuse(why);
  }
  return Headless{FormOutcome::Ok, ""};
}

// ---- Layout

Layout LayOut(const NaturalSizes& sizes) {
  Layout out;
  // The labels, fields and units must have the same length, since all three are indexed by row.
  const std::size_t rows = sizes.fields.size();
  auto widest = [](const std::vector<Box>& boxes) {
    int w = 0;
    for (const Box& b : boxes) w = std::max(w, b.width);
    return w;
  };
  const int labelWidth = widest(sizes.labels), fieldWidth = widest(sizes.fields);
  const int unitWidth = widest(sizes.units);
  // Without any labels the column and its gap vanish. With margin 10, gap 5, labels 60 and fields
  // 100 wide, fieldX is 75 and unitX is 180.
  const int fieldX = sizes.margin + (labelWidth ? labelWidth + sizes.gap : 0);
  const int unitX = fieldX + fieldWidth + sizes.gap;
  int y = sizes.margin;
  for (std::size_t i = 0; i < rows; ++i) {
    const Box label = sizes.labels[i], field = sizes.fields[i], unit = sizes.units[i];
    const int height = std::max({label.height, field.height, unit.height});
    // Centres a box within its row: a label 16 high in a row 24 high starts 4 below y.
    auto centred = [&](int x, int width, int h) { return Box{x, y + (height - h) / 2, width, h}; };
    out.labels.push_back(centred(sizes.margin, labelWidth, label.height));
    out.fields.push_back(centred(fieldX, fieldWidth, field.height));
    // A row without a unit gets a box of no width; the others share the widest unit's width so the
    // column lines up.
    out.units.push_back(centred(unitX, unit.width ? unitWidth : 0, unit.height));
    y += height + sizes.gap;
  }
  const int buttonWidth = std::max(sizes.ok.width, sizes.cancel.width);
  const int buttonHeight = std::max(sizes.ok.height, sizes.cancel.height);
  // unitX already includes a gap after the fields. With no units that gap is taken back: at unitX
  // 180, margin 10 and gap 5, the width is 185, against 210 with units 20 wide.
  const int rowsWidth = unitX + (unitWidth ? unitWidth + sizes.margin : sizes.margin - sizes.gap);
  out.width = std::max(rowsWidth, sizes.margin * 2 + buttonWidth * 2 + sizes.gap);
  if (rows) y += sizes.gap;  // the buttons stand apart from the rows
  out.rowsHeight = out.viewHeight = y;
  // A mostHeight of 0 or less sets no limit. With a limit of 600, buttons 25 high and margin 10,
  // below is 35 and the rows scroll in a view 565 high, so the window comes to exactly 600.
  const int below = buttonHeight + sizes.margin;
  // Too tall for the screen: the rows scroll in what the buttons leave (on a
  // screen too small even for that, in a button's height).
  if (sizes.mostHeight > 0 && y + below > sizes.mostHeight) {
    out.scrolls = true;
    out.viewHeight = std::max(sizes.mostHeight - below, buttonHeight);
    // Widened before the buttons are placed, because they are measured from the right edge.
    out.width += sizes.scrollBar;
  }
  out.cancel =
      Box{out.width - sizes.margin - buttonWidth, out.viewHeight, buttonWidth, buttonHeight};
  out.ok = Box{out.cancel.x - sizes.gap - buttonWidth, out.viewHeight, buttonWidth, buttonHeight};
  out.height = out.viewHeight + below;
  return out;
}

Position OnScreen(Box window, const std::vector<Box>& screens) {
  // Enough of the top edge to take the title bar by: 64 pixels, or all of a
  // narrower window.
  // Edges are summed in 64 bits: a remembered position may lie anywhere an
  // int reaches.
  const long long grip = std::min(window.width, 64);
  const auto end = [](int start, int length) { return static_cast<long long>(start) + length; };
  for (const Box& s : screens) {
    // The width the window shares with this screen, negative when they lie apart. A window 400
    // wide at x -100 shares 300 with a screen starting at 0, which is enough to stay where it was.
    const long long overlap =
        std::min(end(window.x, window.width), end(s.x, s.width)) - std::max(window.x, s.x);
    // Only the top edge has to be on the screen; the bottom may hang below it.
    const bool down = window.y >= s.y && window.y < end(s.y, s.height);
    if (overlap >= grip && down) return Position{window.x, window.y};
  }
  // With no screens known there is nothing to judge by, so the position is kept as remembered.
  if (screens.empty()) return Position{window.x, window.y};
  return Centred(window, screens.front());
}

Position Placement(Box window, const std::optional<Position>& left,
                   const std::vector<Box>& screens) {
  if (left) return OnScreen(Box{left->left, left->top, window.width, window.height}, screens);
  return screens.empty() ? Position{} : Centred(window, screens.front());
}

Position Centred(Box window, Box screen) {
  // A window larger than the screen starts at the screen's own corner, so its title bar does not
  // end up above or left of it. On a screen at x 1920, 1280 wide, a window 400 wide goes to 2360.
  return Position{screen.x + std::max(0, (screen.width - window.width) / 2),
                  screen.y + std::max(0, (screen.height - window.height) / 2)};
}

// ---- Texts

std::optional<std::u16string> Utf8ToText(std::string_view utf8) {
  // The library's conversion, made strict: bytes that do not come back as they
  // were held something that is no UTF-8.
  std::u16string text = FromUtf8(utf8);
  // AnswerHeadless turns the empty result into a refusal, so a damaged answer is not passed on as
  // a changed text.
  if (ToUtf8(text) != utf8) return std::nullopt;
  return text;
}

std::string TextToUtf8(std::u16string_view text) { return ToUtf8(text); }

namespace {

// The length of the UTF-8 character the bytes begin with (by its lead byte),
// 0 when they begin with none: the library's strict reading decides.
std::size_t CharacterLength(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes.front());
  // A stray continuation byte falls into the two-byte case, and substr shortens a character cut
  // off at the end. The round trip below decides whether either is valid. The bytes must not be
  // empty, since front() is read first.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  const std::string_view character = bytes.substr(0, length);
  return ToUtf8(FromUtf8(character)) == character ? character.size() : 0;
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  // Writes the highest digit first and pads with zeros: 0x1b with 4 digits gives "001b".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// The control character the character is (C0, DEL, C1), or -1 for none.
int ControlCharacter(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character.front());
  if (character.size() == 1) return lead < 0x20 || lead == 0x7F ? lead : -1;
  const auto second = static_cast<unsigned char>(character[1]);
  // Behind the lead byte 0xC2 the second byte equals the code point, so C2 85 returns 0x85 for
  // U+0085. The character must already be valid UTF-8, as CharacterLength ensures.
  return character.size() == 2 && lead == 0xC2 && second < 0xA0 ? second : -1;  // U+0080-U+009F
}

// The controls JSON writes by a letter; the others go as \u00XX.
constexpr std::pair<int, std::string_view> kLetterEscapes[] = {
    {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};

void AppendControl(std::string& out, int control) {
  for (const auto& [c, escape] : kLetterEscapes) {
    if (c == control) {
      out += escape;
      return;
    }
  }
  AppendHex(out, "\\u", static_cast<unsigned>(control), 4);
}

}  // namespace

std::string ShownOnOneLine(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const std::size_t length = CharacterLength(utf8);
    if (length == 0) {
      // Consumes one byte only, so reading picks up again at the next character: the bytes FF 41
      // become "\xffA". Every pass removes at least one byte, so the loop ends.
      AppendHex(out, "\\x", static_cast<unsigned char>(utf8.front()), 2);
      utf8.remove_prefix(1);
      continue;
    }
    const std::string_view character = utf8.substr(0, length);
    const int control = ControlCharacter(character);
    if (control >= 0) {
      AppendControl(out, control);
    } else {
      // Backslashes already in the text pass through unchanged, so the result is for showing and
      // cannot be turned back reliably.
      out += character;
    }
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace jww::detail::form
