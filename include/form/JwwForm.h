// Forms for tools: a dialog declared in a few lines, shown natively (Qt Widgets
// on Linux, Win32 on Windows), remembered beside the program and answerable
// without a display. RunTool reads the exchange file beside the dialog, so a
// field may take its value from the drawing and a check may see it:
//
//   jww::Form form(u"移動");
//   form.AddReal("dx", u"X 方向：", u"mm",
//                [](const TJGdata& jg) { return -jww::Extents(jg).CentreX(); });
//   form.AddInteger("count", u"本数：", u"", 1,
//                   jww::FormCheck::Between(1, 100, u"1 から 100 までの整数を入力して下さい。"));
//   return jww::RunTool(form, [](TJGdata& jg, const jww::FormAnswers& a) -> jww::DrawResult {
//     if (jg.EntN == 0) return jww::DrawResult::Cancel(u"図形を選択して下さい。");
//     jg.S_Line(0, 0, a.GetReal("dx"), 0);
//     return true;
//   });
//
// The dialog lists the fields in the order declared: a label, the field and its
// unit on each row, aligned in columns and sized for the texts and the desktop's
// DPI; OK and Cancel below. Enter is OK, also from a field; on a focused button
// Enter presses that button, so Enter on a focused Cancel is Cancel. Escape and
// the title bar's close button are Cancel. OK checks every field in order; the
// first that fails beeps, shows a message box naming the field with the check's
// message, and takes the focus; the dialog stays open.
//
// Reading beside the dialog: under RunTool the dialog appears at once while the
// exchange file is read on a thread of its own; OK stays disabled until the
// drawing is read, and the fields whose value comes from the drawing are filled
// in then (unless the person has typed into them). A file that cannot be read
// is said in a message box, and OK stays disabled: only Cancel is left. A
// missing file is no error (the host's contract): the drawing is then empty.
//
// Texts the file cannot hold: an exchange file in the ANSI code page (CP932)
// cannot hold every character; a text field's answer holding one is refused as
// a failing check, naming the characters. A file read as UTF-8 holds them all.
//
// Memory: the values last accepted and the window position are kept in a memory
// file (by default the program's path with ".dat" beside the program,
// jww::MemoryFileFor) and offered at the next start, after OK and Cancel alike.
// It is written whole or not at all; a missing, damaged or foreign file, one of
// another version or one larger than jww::kMemoryFileMostBytes, is ignored, and
// a position off every screen is brought back onto the primary screen. Only the
// kit's own memory file (its first line says so) is ever replaced: a file of
// another's under that name, the program's own file, or a link to anything
// else is left as it is, and the values are then not kept
// (support/ToolServices.h, WriteMemoryFile). A field whose value comes from the
// drawing keeps only what the person typed: an answer equal to the drawing's
// value is not remembered, so the next drawing offers its own
// (FormOffer::Drawing: the drawing's value is offered every time).
//
// Headless answers: when the environment variable JWW_FORM_ANSWERS is set, no
// dialog is shown and the form is answered from it, so a tool with a form runs
// in tests and CI without a display (under RunTool after the drawing is read):
//   JWW_FORM_ANSWERS=cancel                       Cancel
//   JWW_FORM_ANSWERS=ok                           OK with the values offered
//   JWW_FORM_ANSWERS=ok,distance=2.5,count=3      OK with these values
// Each value is the text typed into the field; a choice takes the text of one of
// its items, a check box 1 or 0 (true or false). In a value, \, stands for ","
// and \\ for "\". Fields not named keep the values offered (remembered, from the
// drawing, or default). The answers go through the same checks as typed
// values, and the accepted values are remembered as after OK in the dialog.
// Answers that are malformed (another first word, an unknown or repeated key, a
// value its field cannot take) refuse the form with a message saying why.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace jww {

// The environment variable of the headless answers.
inline constexpr const char* kFormAnswersVariable = "JWW_FORM_ANSWERS";

// The most fields a form holds: a dialog of more would be no help to fill in,
// and on Windows could run out of the windows a program may make. A form
// taller than the screen shows its rows in a view that scrolls.
inline constexpr std::size_t kFormMostFields = 500;

// A check of a number field (real or integer), with the message shown when a
// value fails it; an empty message gets the kit's own, naming the bounds. The
// default check accepts every number.
class FormCheck {
 public:
  // A check that sees the drawing: the message for a value that fails, or the
  // empty text for one that passes (e.g. a distance within the selection's
  // width, the message naming it).
  using DrawingTest = std::function<std::u16string(const TJGdata& jg, double value)>;

  FormCheck() = default;
  // value > bound
  static FormCheck GreaterThan(double bound, std::u16string message);
  // value >= bound
  static FormCheck AtLeast(double bound, std::u16string message);
  // low <= value <= high
  static FormCheck Between(double low, double high, std::u16string message);
  // test(jg, value) decides, once the drawing is read; before, every finite
  // number passes (a default is checked against the drawing when OK is pressed).
  static FormCheck WithDrawing(DrawingTest test);

  // Whether the value passes; a value that is not a finite number never does. A
  // check that sees the drawing passes any finite value without one.
  bool Passes(double value, const TJGdata* drawing = nullptr) const;
  // The message for a value that fails, with the drawing (its own message for a
  // check that sees it).
  std::u16string MessageFor(double value, const TJGdata* drawing) const;
  // The message for a value that fails (empty for the default check).
  const std::u16string& Message() const { return message_; }
  // Whether the message is the declaration's own rather than the kit's.
  bool MessageGiven() const { return given_; }

 private:
  enum class Kind { Any, GreaterThan, AtLeast, Between, Drawing };
  static FormCheck Make(Kind kind, double low, double high, std::u16string message);
  Kind kind_ = Kind::Any;
  double low_ = 0, high_ = 0;
  std::u16string message_;
  bool given_ = false;
  DrawingTest test_;
};

namespace detail {
// One accepted field's value in every form a getter may ask for; the kit's own.
struct FormValue {
  std::string key;
  double real = 0;
  int integer = 0;
  int choice = 0;
  std::u16string text;
  bool checked = false;
};
namespace form {
struct AnswersAccess;
class Reading;
class Previewer;
}  // namespace form
}  // namespace detail

// The values of an accepted form, by the keys the fields were declared with.
// A key that the form has not, or a field of another kind, gives 0, the empty
// text or false.
class FormAnswers {
 public:
  double GetReal(std::string_view key) const;          // a real's value, or an integer's
  int GetInteger(std::string_view key) const;          // an integer's value
  std::u16string GetText(std::string_view key) const;  // a text's, or a choice's item
  int GetChoice(std::string_view key) const;           // the index of the item chosen, from 0
  bool GetChecked(std::string_view key) const;         // a check box's state

 private:
  friend struct detail::form::AnswersAccess;
  using Value = detail::FormValue;
  const Value* Find(std::string_view key) const;
  std::vector<Value> values_;
};

enum class FormOutcome {
  Ok,       // OK: the answers hold the values
  Cancel,   // Cancel, Escape or the close button: nothing was accepted
  Refused,  // the form could not be asked (no display, malformed headless answers)
};

// What a tool's draw function gives RunTool: true writes the commands back
// (OK), false leaves the exchange file as the host wrote it (a Cancel), and
// Cancel(message) does so after telling the person why (a message box over the
// desktop; headless, on standard error). A bool converts to it, so a draw
// function may simply return true or false.
class DrawResult {
 public:
  DrawResult(bool write) : write_(write) {}  // NOLINT: a bool is a result
  static DrawResult Cancel(std::u16string message) {
    DrawResult r(false);
    r.message_ = std::move(message);
    return r;
  }
  bool Writes() const { return write_; }
  const std::u16string& Message() const { return message_; }  // empty: nothing to tell

 private:
  bool write_;
  std::u16string message_;
};

// A tool's draw function: sends its commands to jg (read, S_Init done) for the
// accepted answers.
using DrawFunction = std::function<DrawResult(TJGdata& jg, const FormAnswers& answers)>;

// Values a field takes from the drawing, once it is read.
using RealFromDrawing = std::function<double(const TJGdata& jg)>;
using IntegerFromDrawing = std::function<int(const TJGdata& jg)>;
using TextFromDrawing = std::function<std::u16string(const TJGdata& jg)>;

// What a field whose value comes from the drawing offers when the person typed
// another value last time: that value (Remembered), or the drawing's every time
// (Drawing, and nothing of it is remembered).
enum class FormOffer { Remembered, Drawing };

struct FormResult {
  FormOutcome outcome = FormOutcome::Cancel;
  FormAnswers answers;  // filled for Ok only
  std::string refusal;  // for Refused: why, in UTF-8, one line
  bool Ok() const { return outcome == FormOutcome::Ok; }
};

class Form {
 public:
  // title: the window's caption (and the message boxes').
  explicit Form(std::u16string title);
  ~Form();
  // A form moved from is empty: adding fields to it and SetMemoryFile do
  // nothing, and its Ask() gives Refused. Assigning a form to it makes it that
  // form.
  Form(Form&&) noexcept;
  Form& operator=(Form&&) noexcept;

  // The fields, in the order they are shown. key: ASCII letters, digits and "_",
  // unique in the form: it names the value in the answers, the memory file and
  // the headless answers. label: the caption before the field ("&" is shown as
  // is). unit: the text after it, may be empty. A real's default is kept
  // exactly (it passes every check the number passes). A choice's items are
  // unique and each on one line. A declaration that breaks these rules (a bad
  // or repeated key, a default that is not a finite number or that its check
  // refuses, a choice without items, an index outside them, an item listed
  // twice or holding a line break, more than kFormMostFields fields) makes
  // Ask() refuse the form, naming it.
  Form& AddReal(std::string key, std::u16string label, std::u16string unit, double value,
                FormCheck check = {});
  Form& AddInteger(std::string key, std::u16string label, std::u16string unit, int value,
                   FormCheck check = {});
  Form& AddText(std::string key, std::u16string label, std::u16string value);
  Form& AddChoice(std::string key, std::u16string label, std::vector<std::u16string> items,
                  int index = 0);
  Form& AddCheckBox(std::string key, std::u16string label, bool checked);

  // Fields whose value comes from the drawing (under RunTool, or Ask with a
  // drawing): value(jg) once it is read. Until then the field is empty; the
  // person may type into it meanwhile, and keeps what was typed. A field of the
  // drawing asked without one (Ask()) refuses the form.
  Form& AddReal(std::string key, std::u16string label, std::u16string unit, RealFromDrawing value,
                FormCheck check = {}, FormOffer offer = FormOffer::Remembered);
  Form& AddInteger(std::string key, std::u16string label, std::u16string unit,
                   IntegerFromDrawing value, FormCheck check = {},
                   FormOffer offer = FormOffer::Remembered);
  Form& AddText(std::string key, std::u16string label, TextFromDrawing value,
                FormOffer offer = FormOffer::Remembered);

  // A preview pane beside the fields, under RunTool: the selection in grey and,
  // on top, what the draw function writes for the values as they stand, in the
  // host's colours as `exchange render` draws it, zoomed to fit both; redrawn as
  // the person types, the last picture paled while a value is not acceptable.
  // The draw function runs for it on a scratch drawing, read from the exchange
  // file as the run reads it, so the file and the run's own drawing are never
  // touched; a draw that takes longer than a second is cut and the pane says so,
  // as it says when the draw function cancels. Without a dialog (the headless
  // answers) there is no pane.
  Form& AddPreview();

  // The memory file; by default the program's path with its extension replaced by
  // ".dat". An empty path keeps nothing.
  Form& SetMemoryFile(std::u16string path);

  // Shows the dialog (or takes the headless answers) and waits for OK or Cancel.
  // Never throws; a form that cannot be asked gives Refused with the reason, on
  // one line: control characters and bytes that are no UTF-8 in what it quotes
  // (answers, keys, items) are escaped (\n, \u001b, \xff).
  FormResult Ask();
  // The same for a drawing already read: the fields of the drawing take their
  // values from it, the checks see it, and a text answer must fit its encoding.
  FormResult Ask(const TJGdata& drawing);

  struct Declaration;  // the declaration, for the toolkit layers

 private:
  friend int RunTool(Form& form, TJGdata& jg, const string& file, const DrawFunction& draw);
  FormResult AskWith(detail::form::Reading* reading, detail::form::Previewer* preview);
  std::unique_ptr<Declaration> declaration_;
};

// The shape of a tool with a form: reads the exchange file beside the program
// (ExchangeFile(), then S_Init) beside the dialog while asking the form; on OK
// lets draw send its commands and, when it gives true, writes the file back; on
// Cancel, or when draw gives false, leaves the file untouched. Gives the
// process's exit status: 0 after OK or Cancel, 1 when the exchange file could
// not be read (headless) or written back, 2 when the form was refused (the
// reason on standard error in each). After the save, what did not go back
// whole is said on standard error (jww::RunReport: block insertions not
// written back, characters lost). A draw function may give a DrawResult, a
// bool, or nothing (always writes back).
int RunTool(Form& form, const DrawFunction& draw);

template <class Draw>
  requires std::is_void_v<std::invoke_result_t<Draw&, TJGdata&, const FormAnswers&>>
int RunTool(Form& form, Draw&& draw) {
  return RunTool(form, DrawFunction([&draw](TJGdata& jg, const FormAnswers& answers) {
                   draw(jg, answers);
                   return DrawResult(true);
                 }));
}

// RunTool on another exchange file, read into jg (a TJGdata as made, holding
// no drawing yet), which stays the caller's after the run; the Python module
// runs its tools so.
int RunTool(Form& form, TJGdata& jg, const string& file, const DrawFunction& draw);

}  // namespace jww
