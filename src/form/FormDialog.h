// The seam between the kit and a toolkit: each toolkit layer (form/qt/,
// form/win32/) implements these, and Form::Ask uses nothing else of it.
#pragma once

#include <string>

#include "src/form/FormLogic.h"
#include "src/form/Preview.h"

namespace jww::detail::form {

// What a dialog starts with and ends with: the texts of the fields (offered at
// the start, accepted at the end after OK) and the window's top-left corner
// (remembered at the start when known, where it was left at the end).
struct DialogState {
  Texts texts;
  std::optional<Position> position;
};

enum class DialogEnd { Accepted, Cancelled, Failed };

// Whether a dialog can be shown here; else why not, in UTF-8.
bool DisplayAvailable(std::string& why);

// Shows the dialog modally until OK with acceptable values, Cancel, Escape or
// the close button. Failed (with why) when no window could be made. With a
// previewer the dialog has the preview pane (PreviewPane.h: its place, its
// drawing) and tells the previewer the values as they stand at the start and
// after every change: Show(&texts) while FirstRejection finds none, else
// Show(nullptr).
DialogEnd ShowDialog(const Form::Declaration& declared, DialogState& state, Previewer* preview,
                     std::string& why);

}  // namespace jww::detail::form
