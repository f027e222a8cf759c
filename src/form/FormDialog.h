// The seam between the kit and a toolkit: each toolkit layer (form/qt/,
// form/win32/) implements these, and Form::Ask uses nothing else of it.
#pragma once

#include <optional>
#include <string>

#include "src/form/FormLogic.h"

namespace jww::detail::form {

// What a dialog starts with and ends with: the texts of the fields (offered at
// the start, accepted at the end after OK) and the window's top-left corner
// (remembered at the start when known, where it was left at the end).
struct DialogState {
  Texts texts;
  std::optional<Position> position;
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

}  // namespace jww::detail::form
