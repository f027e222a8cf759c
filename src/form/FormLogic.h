// What both toolkit layers share: reading and checking the values, the memory
// file, the headless answers, the layout and bringing a window back on screen.
// Functions of the declaration (pure, but for reading and writing the memory
// file), so the tests drive them without a display.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/form/FormDeclaration.h"

namespace jww::detail::form {

using Texts = std::vector<std::u16string>;  // one value text per field, in order

// The kit's way into the answers it hands out.
struct AnswersAccess {
  static auto& Values(FormAnswers& answers) { return answers.values_; }
};

// Numbers as people type them: blanks around are allowed, "." is the decimal
// separator, an exponent may follow; nothing else. Empty when the text is no
// number (or, for an integer, none within 32 bits).
std::optional<double> ReadReal(std::u16string_view text);
std::optional<int> ReadInteger(std::u16string_view text);

// The declaration's initial texts.
Texts InitialTexts(const Form::Declaration& declared);

// Whether the text is a value the field can take (a number that passes the
// check, one of the items, 1 or 0). With the drawing, a check that sees it
// decides too, and a text must be one the exchange file's encoding holds.
bool Acceptable(const Field& field, std::u16string_view text, const TJGdata* drawing = nullptr);

// The first field whose text is not acceptable, with the message to show: the
// field's label (without a trailing colon), then the check's message, or the
// kit's own when the field has none.
struct Rejection {
  std::size_t field;
  std::u16string message;
};
std::optional<Rejection> FirstRejection(const Form::Declaration& declared, const Texts& texts,
                                        const TJGdata* drawing = nullptr);

// Whether a field takes its value from the drawing, and that value's text.
bool FromDrawing(const Field& field);
std::u16string DrawingText(const Field& field, const TJGdata& drawing);
bool AnyFromDrawing(const Form::Declaration& declared);

// The answer an accepted text gives, under the field's key: an integer's value
// also as a real, a text's and a choice's item as the text, the item's index
// for a choice.
FormValue Parse(const Field& field, std::u16string_view text);

// The answers the texts stand for, by the fields' keys (what a draw function
// is given, on OK and for a preview alike).
FormAnswers AnswersOf(const Form::Declaration& declared, const Texts& texts);

// ---- The memory file

struct Position {
  int left = 0, top = 0;
};

struct Memory {
  std::optional<Position> position;
  std::vector<std::optional<std::u16string>> values;  // per field; empty: none kept
};

// The memory file's lines for the declaration (UTF-8 with a byte-order mark,
// CR LF after each line, when written).
std::vector<std::u16string> MemoryLines(const Form::Declaration& declared, const Memory& memory);
// The memory that lines read back hold: nothing unless they are this form's, of
// this version, and every line is whole; a value its field can no longer take is
// dropped alone.
Memory MemoryFromLines(const Form::Declaration& declared, const std::vector<std::u16string>& lines);

// The file: read (missing, unreadable or too large: nothing kept) and written
// whole or not at all, by the memory file's rules (support/ToolServices.h): the
// old file stays when the new one cannot be written, and a file that is not a
// memory file of the kit's (its first line) is never replaced.
Memory LoadMemory(const Form::Declaration& declared);
bool SaveMemory(const Form::Declaration& declared, const Memory& memory);
// Whether a file's bytes are a memory file of the kit's, of any form or version.
bool IsKitMemory(std::string_view bytes);

// The texts to offer: the remembered values over the initial ones. A field of
// the drawing offers what was remembered when it may (FormOffer::Remembered),
// else the drawing's value, or the empty text until there is a drawing.
Texts OfferedTexts(const Form::Declaration& declared, const Memory& memory,
                   const TJGdata* drawing = nullptr);
// Whether the field's offered text comes from the drawing, given what was
// remembered of it.
bool AwaitsDrawing(const Field& field, const std::optional<std::u16string>& remembered);
// What an accepted answer leaves in the memory: the text, except for a field of
// the drawing that offers the drawing's value always, or whose answer is the
// drawing's value (what the person typed is kept, not the drawing's values).
std::optional<std::u16string> Remembered(const Field& field, const std::u16string& text,
                                         const TJGdata& drawing);

// ---- Headless answers

struct Headless {
  FormOutcome outcome = FormOutcome::Refused;
  std::string refusal;  // why, for Refused
};
// Applies the answers (the variable's value, UTF-8) to texts, the values
// offered, and checks them (with the drawing, when there is one).
Headless AnswerHeadless(const Form::Declaration& declared, std::string_view answers, Texts& texts,
                        const TJGdata* drawing = nullptr);

// ---- Layout

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// What a toolkit measured: each field's label, control and unit at their natural
// size (a label or unit of zero width takes no room), the buttons', and the
// spacing, all in the toolkit's units.
struct NaturalSizes {
  std::vector<Box> labels, fields, units;  // only width and height are read
  Box ok, cancel;
  int margin = 0;      // around everything
  int gap = 0;         // between columns, between rows, and above the buttons
  int mostHeight = 0;  // the tallest client area the screen leaves; 0: no bound
  int scrollBar = 0;   // the width of a vertical scroll bar
};

// Columns of labels, fields and units, each as wide as its widest; every row as
// high as its highest part, the parts centred on it; OK and Cancel of one width
// at the bottom right. A form taller than mostHeight shows its rows in a view
// that scrolls, as tall as the rest leaves, a scroll bar's width wider; the
// buttons stay below it.
struct Layout {
  std::vector<Box> labels, fields, units;  // in the rows' own area, from its top
  Box ok, cancel;
  int width = 0, height = 0;  // the client area
  int rowsHeight = 0;         // the rows' area: from the top down to the buttons' gap
  int viewHeight = 0;         // the part of it in view, at the client area's top
  bool scrolls = false;       // the view is shorter than the rows, with a scroll bar
};
Layout LayOut(const NaturalSizes& sizes);

// The window where it was left when enough of its top edge (64 pixels, or all
// of a narrower window) lies on a screen to take it by its title bar; else
// centred on the first screen.
Position OnScreen(Box window, const std::vector<Box>& screens);
// The window's corner that centres it on the screen (at the screen's corner when
// larger).
Position Centred(Box window, Box screen);
// Where a window of the width and height of `window` opens: where it was left,
// as OnScreen brings it back, else centred on the first screen (the primary
// one); at the origin when there is no screen.
Position Placement(Box window, const std::optional<Position>& left,
                   const std::vector<Box>& screens);

// ---- Texts

// The text of UTF-8 bytes; none for bytes that are no UTF-8.
std::optional<std::u16string> Utf8ToText(std::string_view utf8);
std::string TextToUtf8(std::u16string_view text);

// A message that holds text from outside, as the kit shows it: on one line and
// harmless to a terminal. Control characters (line breaks, ESC, BEL, DEL, the C1
// controls) become JSON's escapes (\n, \r, \t, \u001b), a byte that begins no
// UTF-8 character \xff; everything else stays as it is.
std::string ShownOnOneLine(std::string_view utf8);

}  // namespace jww::detail::form
