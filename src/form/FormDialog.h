// The seam between the kit and a toolkit: each toolkit layer (form/qt/,
// form/win32/) implements these, and Form::Ask uses nothing else of it.
#pragma once

#include <optional>
#include <string>

#include "src/form/FormLogic.h"
#include "src/form/FormReading.h"
#include "src/form/Preview.h"

namespace jww::detail::form {

// What a dialog starts with and ends with: the texts of the fields (offered at
// the start, accepted at the end after OK) and the window's top-left corner
// (remembered at the start when known, where it was left at the end).
//
// With a reading, the drawing is read beside the dialog: OK stays disabled
// until reading->Done() (reading->WhenDone tells, on the reading's thread);
// then each field awaiting the drawing that the person has not typed into takes
// DrawingText(field, reading->Drawing()), and a reading that failed is told in
// a message box, OK staying disabled. FirstRejection is then given the
// drawing.
//
// With a previewer the dialog has the preview pane (PreviewPane.h: its place
// beside the fields, its drawing) and tells the previewer the values as they
// stand at the start and after every change: Show(&texts) while FirstRejection
// finds none (with the drawing once read), else Show(nullptr).
struct DialogState {
  Texts texts;
  std::optional<Position> position;
  Reading* reading = nullptr;
  std::vector<bool> awaiting;  // per field: its text comes from the drawing
  Previewer* preview = nullptr;
};

enum class DialogEnd { Accepted, Cancelled, Failed };

// The headless answers, JWW_FORM_ANSWERS, in UTF-8; nothing when it is not set.
// On Windows the variable is read in UTF-16, since the ANSI code page cannot
// hold every answer (a Japanese one under code page 1252).
std::optional<std::string> HeadlessAnswers();

// Whether a dialog can be shown here; else why not, in UTF-8.
bool DisplayAvailable(std::string& why);

// Shows the dialog modally until OK with acceptable values, Cancel, Escape or
// the close button. Failed (with why) when no window could be made.
DialogEnd ShowDialog(const Form::Declaration& declared, DialogState& state, std::string& why);

// A message box of the form on its own (after the dialog has gone): the
// form's title, a warning icon, the dialog's OK caption. False when none could
// be shown.
bool ShowMessage(const Form::Declaration& declared, std::u16string_view message);

}  // namespace jww::detail::form
