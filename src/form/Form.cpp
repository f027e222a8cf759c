// Form: the declaration, Ask (the headless answers or the dialog, with the memory
// file around it) and RunTool.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "exchange/JwwRun.h"
#include "src/form/FormDialog.h"
#include "support/ToolServices.h"

namespace jww {

using detail::form::Field;
using detail::form::FieldKind;

// ---- FormCheck

FormCheck FormCheck::Make(Kind kind, double low, double high, std::u16string message) {
  FormCheck c;
  c.kind_ = kind;
  c.low_ = low;
  c.high_ = high;
  c.given_ = !message.empty();
  c.message_ = std::move(message);
  if (c.given_) return c;
  switch (kind) {
    case Kind::GreaterThan:
      c.message_ = RealToText(low) + u" より大きい数値を入力して下さい。";
      break;
    case Kind::AtLeast:
      c.message_ = RealToText(low) + u" 以上の数値を入力して下さい。";
      break;
    case Kind::Between:
      c.message_ =
          RealToText(low) + u" から " + RealToText(high) + u" までの数値を入力して下さい。";
      break;
    case Kind::Any:
      break;
  }
  return c;
}

FormCheck FormCheck::GreaterThan(double bound, std::u16string message) {
  return Make(Kind::GreaterThan, bound, 0, std::move(message));
}

FormCheck FormCheck::AtLeast(double bound, std::u16string message) {
  return Make(Kind::AtLeast, bound, 0, std::move(message));
}

FormCheck FormCheck::Between(double low, double high, std::u16string message) {
  return Make(Kind::Between, low, high, std::move(message));
}

bool FormCheck::Passes(double value) const {
  if (!std::isfinite(value)) return false;
  switch (kind_) {
    case Kind::Any:
      return true;
    case Kind::GreaterThan:
      return value > low_;
    case Kind::AtLeast:
      return value >= low_;
    case Kind::Between:
      return value >= low_ && value <= high_;
  }
  return false;
}

// ---- FormAnswers

const FormAnswers::Value* FormAnswers::Find(std::string_view key) const {
  for (const Value& v : values_)
    if (v.key == key) return &v;
  return nullptr;
}

double FormAnswers::GetReal(std::string_view key) const {
  const Value* v = Find(key);
  return v ? v->real : 0;
}

int FormAnswers::GetInteger(std::string_view key) const {
  const Value* v = Find(key);
  return v ? v->integer : 0;
}

std::u16string FormAnswers::GetText(std::string_view key) const {
  const Value* v = Find(key);
  return v ? v->text : std::u16string();
}

int FormAnswers::GetChoice(std::string_view key) const {
  const Value* v = Find(key);
  return v ? v->choice : 0;
}

bool FormAnswers::GetChecked(std::string_view key) const {
  const Value* v = Find(key);
  return v && v->checked;
}

// ---- Form

namespace {

bool KeyWellFormed(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool word =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) return false;
  }
  return true;
}

std::u16string NumberText(double v) { return RealToText(v); }

}  // namespace

Form::Form(std::u16string title) : declaration_(std::make_unique<Declaration>()) {
  declaration_->title = std::move(title);
}

Form::~Form() = default;
Form::Form(Form&&) noexcept = default;
Form& Form::operator=(Form&&) noexcept = default;

namespace {

// Adds the field, or notes the first rule it breaks.
void AddField(Form::Declaration& declared, Field field) {
  auto broken = [&](const std::string& why) {
    if (declared.declarationError.empty())
      declared.declarationError = "field " + field.key + ": " + why;
  };
  if (!KeyWellFormed(field.key)) {
    broken("a key is ASCII letters, digits and _");
  } else {
    for (const Field& f : declared.fields)
      if (f.key == field.key) broken("the key is declared twice");
  }
  if (!detail::form::Acceptable(field, field.initial))
    broken(
        "the field does not take its own default (its check refuses it, or a choice's index lies "
        "outside its items)");
  declared.fields.push_back(std::move(field));
}

}  // namespace

Form& Form::AddReal(std::string key, std::u16string label, std::u16string unit, double value,
                    FormCheck check) {
  AddField(*declaration_, Field{FieldKind::Real,
                                std::move(key),
                                std::move(label),
                                std::move(unit),
                                NumberText(value),
                                std::move(check),
                                {}});
  return *this;
}

Form& Form::AddInteger(std::string key, std::u16string label, std::u16string unit, int value,
                       FormCheck check) {
  AddField(*declaration_, Field{FieldKind::Integer,
                                std::move(key),
                                std::move(label),
                                std::move(unit),
                                IntToText(value),
                                std::move(check),
                                {}});
  return *this;
}

Form& Form::AddText(std::string key, std::u16string label, std::u16string value) {
  AddField(*declaration_,
           Field{FieldKind::Text, std::move(key), std::move(label), u"", std::move(value), {}, {}});
  return *this;
}

Form& Form::AddChoice(std::string key, std::u16string label, std::vector<std::u16string> items,
                      int index) {
  const bool inside = index >= 0 && static_cast<std::size_t>(index) < items.size();
  std::u16string initial = inside ? items[static_cast<std::size_t>(index)] : u"";
  AddField(*declaration_, Field{FieldKind::Choice,
                                std::move(key),
                                std::move(label),
                                u"",
                                std::move(initial),
                                {},
                                std::move(items)});
  return *this;
}

Form& Form::AddCheckBox(std::string key, std::u16string label, bool checked) {
  AddField(*declaration_,
           Field{FieldKind::CheckBox,
                 std::move(key),
                 std::move(label),
                 u"",
                 std::u16string(checked ? detail::form::kChecked : detail::form::kUnchecked),
                 {},
                 {}});
  return *this;
}

Form& Form::AddPreview() {
  declaration_->preview = true;
  return *this;
}

Form& Form::SetMemoryFile(std::u16string path) {
  declaration_->memorySet = true;
  declaration_->memoryFile = std::move(path);
  return *this;
}

FormResult Form::Ask() { return AskWith(nullptr, nullptr); }

FormResult Form::AskWith(const Draw* draw, const string* file) {
  namespace f = detail::form;
  FormResult result;
  auto refuse = [&](std::string why) {
    result.outcome = FormOutcome::Refused;
    result.refusal = "form \"" + f::TextToUtf8(declaration_->title) + "\": " + why;
    return result;
  };
  if (!declaration_->declarationError.empty()) return refuse(declaration_->declarationError);
  if (!declaration_->memorySet) {
    const std::u16string program = ProgramFile();
    declaration_->memoryFile = program.empty() ? std::u16string() : f::MemoryFileFor(program);
  }

  f::Memory memory = f::LoadMemory(*declaration_);
  f::DialogState state{f::OfferedTexts(*declaration_, memory), memory.position};
  bool accepted = false;
  if (const char* answers = std::getenv(kFormAnswersVariable)) {
    const f::Headless h = f::AnswerHeadless(*declaration_, answers, state.texts);
    if (h.outcome == FormOutcome::Refused) return refuse(h.refusal);
    accepted = h.outcome == FormOutcome::Ok;
  } else {
    std::string why;
    if (!f::DisplayAvailable(why)) return refuse(why);
    std::optional<f::Previewer> previewer;
    if (declaration_->preview && draw && file)
      previewer.emplace(
          [file = *file](TJGdata& scratch) {
            // A missing file is an empty drawing, as in the run itself.
            return StartRun(scratch, file) ||
                   scratch.LastFileFailure().fault == FileFault::NotFound;
          },
          [this, draw](TJGdata& scratch, const f::Texts& texts) {
            (*draw)(scratch, f::AnswersOf(*declaration_, texts));
            return true;
          });
    const f::DialogEnd end =
        f::ShowDialog(*declaration_, state, previewer ? &*previewer : nullptr, why);
    if (end == f::DialogEnd::Failed) return refuse(why);
    accepted = end == f::DialogEnd::Accepted;
  }

  // The position wherever the dialog was left; the values only when accepted.
  memory.position = state.position;
  if (accepted) {
    for (std::size_t i = 0; i < declaration_->fields.size(); ++i) memory.values[i] = state.texts[i];
    result.answers = f::AnswersOf(*declaration_, state.texts);
    result.outcome = FormOutcome::Ok;
  }
  f::SaveMemory(*declaration_, memory);  // a memory that cannot be kept is no reason to fail
  return result;
}

int RunTool(Form& form, const Form::Draw& draw) {
  const string exchangeFile = ExchangeFile();
  const FormResult result = form.AskWith(&draw, &exchangeFile);
  if (result.outcome == FormOutcome::Refused) {
    std::fprintf(stderr, "%s\n", result.refusal.c_str());
    return 2;
  }
  if (!result.Ok()) return 0;  // Cancel: the exchange file stays as the host wrote it
  // The run's own steps (which file, S_Init first); the failure's reason is
  // told here, so the drawing object stays in reach.
  const string& file = exchangeFile;
  TJGdata jg;
  StartRun(jg, file);
  draw(jg, result.answers);
  if (!jg.SaveTempFile(file)) {
    const FileFailure& why = jg.LastFileFailure();
    std::fprintf(stderr, "%s: %s (%s)\n", detail::form::TextToUtf8(file).c_str(),
                 FileFaultWords(why.fault), detail::form::TextToUtf8(why.message).c_str());
    return 1;
  }
  return 0;
}

}  // namespace jww
