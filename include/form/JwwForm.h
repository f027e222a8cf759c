// Forms for tools: a dialog declared in a few lines, shown natively (Qt Widgets
// on Linux, Win32 on Windows), remembered beside the program and answerable
// without a display.
//
//   jww::Form form(u"オフセット");
//   form.AddReal("distance", u"距離：", u"mm", 10,
//                jww::FormCheck::GreaterThan(0, u"0 より大きい数値を入力して下さい。"));
//   form.AddInteger("count", u"本数：", u"", 1,
//                   jww::FormCheck::Between(1, 100, u"1 から 100 までの整数を入力して下さい。"));
//   return jww::RunTool(form, [](TJGdata& jg, const jww::FormAnswers& a) {
//     jg.S_Line(0, 0, a.GetReal("distance"), 0);
//   });
//
// The dialog lists the fields in the order declared: a label, the field and its
// unit on each row, aligned in columns and sized for the texts and the desktop's
// DPI; OK and Cancel below. Enter is OK, Escape and the title bar's close button
// Cancel. OK checks every field in order; the first that fails beeps, shows a
// message box naming the field with the check's message, and takes the focus;
// the dialog stays open.
//
// Memory: the values last accepted and the window position are kept in a memory
// file (by default the program's path with ".dat" beside the program) and
// offered at the next start. It is written whole or not at all; a missing,
// damaged or foreign file, or one of another version, is ignored, and a position
// off every screen is brought back onto the primary screen.
//
// Headless answers: when the environment variable JWW_FORM_ANSWERS is set, no
// dialog is shown and the form is answered from it, so a tool with a form runs
// in tests and CI without a display:
//   JWW_FORM_ANSWERS=cancel                       Cancel
//   JWW_FORM_ANSWERS=ok                           OK with the values offered
//   JWW_FORM_ANSWERS=ok,distance=2.5,count=3      OK with these values
// Each value is the text typed into the field; a choice takes the text of one of
// its items, a check box 1 or 0 (true or false). In a value, \, stands for ","
// and \\ for "\". Fields not named keep the values offered (remembered or
// default). The answers go through the same checks as typed values, and the
// accepted values are remembered as after OK in the dialog. Answers that are
// malformed (another first word, an unknown or repeated key, a value its field
// cannot take) refuse the form with a message saying why.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace jww {

// The environment variable of the headless answers.
inline constexpr const char* kFormAnswersVariable = "JWW_FORM_ANSWERS";

// A check of a number field (real or integer), with the message shown when a
// value fails it; an empty message gets the kit's own, naming the bounds. The
// default check accepts every number.
class FormCheck {
 public:
  FormCheck() = default;
  // value > bound
  static FormCheck GreaterThan(double bound, std::u16string message);
  // value >= bound
  static FormCheck AtLeast(double bound, std::u16string message);
  // low <= value <= high
  static FormCheck Between(double low, double high, std::u16string message);

  // Whether the value passes; a value that is not a finite number never does.
  bool Passes(double value) const;
  // The message for a value that fails (empty for the default check).
  const std::u16string& Message() const { return message_; }
  // Whether the message is the declaration's own rather than the kit's.
  bool MessageGiven() const { return given_; }

 private:
  enum class Kind { Any, GreaterThan, AtLeast, Between };
  static FormCheck Make(Kind kind, double low, double high, std::u16string message);
  Kind kind_ = Kind::Any;
  double low_ = 0, high_ = 0;
  std::u16string message_;
  bool given_ = false;
};

namespace detail::form {
struct AnswersAccess;
}  // namespace detail::form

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
  struct Value {
    std::string key;
    double real = 0;
    int integer = 0;
    int choice = 0;
    std::u16string text;
    bool checked = false;
  };
  const Value* Find(std::string_view key) const;
  std::vector<Value> values_;
};

enum class FormOutcome {
  Ok,       // OK: the answers hold the values
  Cancel,   // Cancel, Escape or the close button: nothing was accepted
  Refused,  // the form could not be asked (no display, malformed headless answers)
};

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
  Form(Form&&) noexcept;
  Form& operator=(Form&&) noexcept;

  // The fields, in the order they are shown. key: ASCII letters, digits and "_",
  // unique in the form: it names the value in the answers, the memory file and
  // the headless answers. label: the caption before the field ("&" is shown as
  // is). unit: the text after it, may be empty. A declaration that breaks these
  // rules (a bad or repeated key, a default its check refuses, a choice without
  // items or an index outside them) makes Ask() refuse the form, naming it.
  Form& AddReal(std::string key, std::u16string label, std::u16string unit, double value,
                FormCheck check = {});
  Form& AddInteger(std::string key, std::u16string label, std::u16string unit, int value,
                   FormCheck check = {});
  Form& AddText(std::string key, std::u16string label, std::u16string value);
  Form& AddChoice(std::string key, std::u16string label, std::vector<std::u16string> items,
                  int index = 0);
  Form& AddCheckBox(std::string key, std::u16string label, bool checked);

  // A preview pane beside the fields, under RunTool: the selection in grey and,
  // on top, what the draw function writes for the values as they stand, redrawn
  // as the person types (the last picture paled while a value is not
  // acceptable), zoomed to fit both. The draw function runs for it on a scratch
  // copy of the drawing, so the exchange file is never touched; a draw that
  // takes longer than a second is cut and the pane says so. Without a dialog
  // (the headless answers) there is no pane.
  Form& AddPreview();

  // The memory file; by default the program's path with its extension replaced by
  // ".dat". An empty path keeps nothing.
  Form& SetMemoryFile(std::u16string path);

  // Shows the dialog (or takes the headless answers) and waits for OK or Cancel.
  // Never throws; a form that cannot be asked gives Refused with the reason.
  FormResult Ask();

  struct Declaration;  // the declaration, for the toolkit layers

 private:
  using Draw = std::function<void(TJGdata& jg, const FormAnswers& answers)>;
  friend int RunTool(Form& form, const Draw& draw);
  FormResult AskWith(const Draw* draw, const string* file);
  std::unique_ptr<Declaration> declaration_;
};

// The shape of a tool with a form: asks the form; on OK reads the exchange file
// beside the program, calls S_Init, lets draw send its commands and writes the
// file back; on Cancel leaves the file untouched. Gives the process's exit
// status: 0 after OK or Cancel, 1 when the exchange file could not be written
// back, 2 when the form was refused (the reason on standard error in both).
int RunTool(Form& form, const std::function<void(TJGdata& jg, const FormAnswers& answers)>& draw);

}  // namespace jww
