// Form: the declaration, Ask (the headless answers or the dialog, with the memory
// file around it) and RunTool (the drawing read beside the dialog, then draw).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>

#include "exchange/JwwRun.h"
#include "src/form/FormDialog.h"
#include "src/form/FormReading.h"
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
    case Kind::Drawing:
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

FormCheck FormCheck::WithDrawing(DrawingTest test) {
  FormCheck c = Make(Kind::Drawing, 0, 0, u"");
  c.given_ = true;  // its messages are the test's own
  c.test_ = std::move(test);
  return c;
}

bool FormCheck::Passes(double value, const TJGdata* drawing) const {
  if (!std::isfinite(value)) return false;
  switch (kind_) {
    case Kind::Any:
      return true;
    case Kind::Drawing:
      return !drawing || !test_ || test_(*drawing, value).empty();
    case Kind::GreaterThan:
      return value > low_;
    case Kind::AtLeast:
      return value >= low_;
    case Kind::Between:
      return value >= low_ && value <= high_;
  }
  return false;
}

std::u16string FormCheck::MessageFor(double value, const TJGdata* drawing) const {
  if (kind_ == Kind::Drawing && drawing && test_) return test_(*drawing, value);
  return message_;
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

// A declared default as the text that reads back as exactly the same number
// (the shortest one), so that it passes every check the number itself passes.
// Not finite: "nan" or "inf", which no real field takes.
std::u16string ExactText(double v) {
  char digits[32];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  return std::u16string(digits, ec == std::errc() ? end : digits);
}

}  // namespace

Form::Form(std::u16string title) : declaration_(std::make_unique<Declaration>()) {
  declaration_->title = std::move(title);
}

Form::~Form() = default;
Form::Form(Form&&) noexcept = default;
Form& Form::operator=(Form&&) noexcept = default;

namespace {

// The first rule a choice's items break, or nothing. An item is a line of the
// memory file and the answer that names it, so it must be one line and unique.
std::string ItemsFault(const Field& field) {
  for (auto item = field.items.begin(); item != field.items.end(); ++item) {
    if (item->find_first_of(u"\r\n") != std::u16string::npos)
      return "the item \"" + detail::form::TextToUtf8(*item) + "\" holds a line break";
    if (std::find(field.items.begin(), item, *item) != item)
      return "the item \"" + detail::form::TextToUtf8(*item) + "\" is listed twice";
  }
  return {};
}

// Adds the field, or notes the first rule it breaks. A form moved from has no
// declaration to add to.
void AddField(Form::Declaration* declared, Field field) {
  if (!declared) return;
  auto broken = [&](const std::string& why) {
    if (declared->declarationError.empty())
      declared->declarationError = "field " + field.key + ": " + why;
  };
  if (declared->fields.size() >= kFormMostFields) {
    broken("a form holds at most " + std::to_string(kFormMostFields) + " fields");
  } else if (!KeyWellFormed(field.key)) {
    broken("a key is ASCII letters, digits and _");
  } else {
    for (const Field& f : declared->fields)
      if (f.key == field.key) broken("the key is declared twice");
  }
  if (const std::string fault = ItemsFault(field); !fault.empty()) broken(fault);
  const bool fromDrawing = detail::form::FromDrawing(field);
  if (!fromDrawing && field.kind == FieldKind::Real && !detail::form::ReadReal(field.initial))
    broken("the default is not a finite number");
  if (!fromDrawing && !detail::form::Acceptable(field, field.initial))
    broken(
        "the field does not take its own default (its check refuses it, or a choice's index lies "
        "outside its items)");
  declared->fields.push_back(std::move(field));
}

}  // namespace

namespace {

Field MakeField(FieldKind kind, std::string key, std::u16string label, std::u16string unit,
                std::u16string initial, FormCheck check = {}) {
  Field field;
  field.kind = kind;
  field.key = std::move(key);
  field.label = std::move(label);
  field.unit = std::move(unit);
  field.initial = std::move(initial);
  field.check = std::move(check);
  return field;
}

// A field whose value's text comes from the drawing: value(jg) made into text.
template <class Value, class ToText>
Field DrawingField(Field field, Value value, FormOffer offer, ToText toText) {
  if (value)
    field.fromDrawing = [value = std::move(value), toText](const TJGdata& jg) {
      return toText(value(jg));
    };
  field.offer = offer;
  return field;
}

}  // namespace

Form& Form::AddReal(std::string key, std::u16string label, std::u16string unit, double value,
                    FormCheck check) {
  AddField(declaration_.get(), MakeField(FieldKind::Real, std::move(key), std::move(label),
                                         std::move(unit), ExactText(value), std::move(check)));
  return *this;
}

Form& Form::AddInteger(std::string key, std::u16string label, std::u16string unit, int value,
                       FormCheck check) {
  AddField(declaration_.get(), MakeField(FieldKind::Integer, std::move(key), std::move(label),
                                         std::move(unit), IntToText(value), std::move(check)));
  return *this;
}

Form& Form::AddText(std::string key, std::u16string label, std::u16string value) {
  AddField(declaration_.get(),
           MakeField(FieldKind::Text, std::move(key), std::move(label), u"", std::move(value)));
  return *this;
}

Form& Form::AddChoice(std::string key, std::u16string label, std::vector<std::u16string> items,
                      int index) {
  const bool inside = index >= 0 && static_cast<std::size_t>(index) < items.size();
  std::u16string initial = inside ? items[static_cast<std::size_t>(index)] : u"";
  Field field =
      MakeField(FieldKind::Choice, std::move(key), std::move(label), u"", std::move(initial));
  field.items = std::move(items);
  AddField(declaration_.get(), std::move(field));
  return *this;
}

Form& Form::AddCheckBox(std::string key, std::u16string label, bool checked) {
  AddField(declaration_.get(),
           MakeField(FieldKind::CheckBox, std::move(key), std::move(label), u"",
                     std::u16string(checked ? detail::form::kChecked : detail::form::kUnchecked)));
  return *this;
}

Form& Form::AddReal(std::string key, std::u16string label, std::u16string unit,
                    RealFromDrawing value, FormCheck check, FormOffer offer) {
  AddField(declaration_.get(),
           DrawingField(MakeField(FieldKind::Real, std::move(key), std::move(label),
                                  std::move(unit), u"", std::move(check)),
                        std::move(value), offer, [](double v) { return RealToText(v); }));
  return *this;
}

Form& Form::AddInteger(std::string key, std::u16string label, std::u16string unit,
                       IntegerFromDrawing value, FormCheck check, FormOffer offer) {
  AddField(declaration_.get(),
           DrawingField(MakeField(FieldKind::Integer, std::move(key), std::move(label),
                                  std::move(unit), u"", std::move(check)),
                        std::move(value), offer, [](int v) { return IntToText(v); }));
  return *this;
}

Form& Form::AddText(std::string key, std::u16string label, TextFromDrawing value, FormOffer offer) {
  AddField(declaration_.get(),
           DrawingField(MakeField(FieldKind::Text, std::move(key), std::move(label), u"", u""),
                        std::move(value), offer, [](std::u16string v) { return v; }));
  return *this;
}

Form& Form::AddPreview() {
  declaration_->preview = true;
  return *this;
}

Form& Form::SetMemoryFile(std::u16string path) {
  if (!declaration_) return *this;
  declaration_->memorySet = true;
  declaration_->memoryFile = std::move(path);
  return *this;
}

FormResult Form::Ask() { return AskWith(nullptr, nullptr); }

FormResult Form::Ask(const TJGdata& drawing) {
  detail::form::Reading read(drawing);
  return AskWith(&read, nullptr);
}

FormResult Form::AskWith(detail::form::Reading* reading, detail::form::Previewer* preview) {
  namespace f = detail::form;
  FormResult result;
  // The one way out of a refusal: on one line, whatever the answers, keys and
  // items held.
  auto refuse = [&](const std::string& why) {
    result.outcome = FormOutcome::Refused;
    const std::string form =
        declaration_ ? "form \"" + f::TextToUtf8(declaration_->title) + "\": " : "form: ";
    result.refusal = f::ShownOnOneLine(form + why);
    return result;
  };
  if (!declaration_) return refuse("moved from, it has no fields to ask");
  if (!declaration_->declarationError.empty()) return refuse(declaration_->declarationError);
  if (!reading && f::AnyFromDrawing(*declaration_))
    return refuse("a field takes its value from the drawing: ask the form with one (RunTool)");
  if (!declaration_->memorySet) declaration_->memoryFile = MemoryFileFor(ProgramFile());

  f::Memory memory = f::LoadMemory(*declaration_);
  const std::optional<std::string> answers = f::HeadlessAnswers();
  if (answers && reading) reading->Wait();  // headless: the drawing first, then the answers
  const TJGdata* drawing = reading && reading->Done() ? &reading->Drawing() : nullptr;
  f::DialogState state;
  state.texts = f::OfferedTexts(*declaration_, memory, drawing);
  state.position = memory.position;
  state.reading = reading;
  state.preview = preview;
  for (std::size_t i = 0; i < declaration_->fields.size(); ++i)
    state.awaiting.push_back(f::AwaitsDrawing(declaration_->fields[i], memory.values[i]));
  bool accepted = false;
  if (answers) {
    if (reading && !reading->Failure().empty()) return refuse(reading->Failure());
    const f::Headless h = f::AnswerHeadless(*declaration_, *answers, state.texts, drawing);
    if (h.outcome == FormOutcome::Refused) return refuse(h.refusal);
    accepted = h.outcome == FormOutcome::Ok;
  } else {
    std::string why;
    if (!f::DisplayAvailable(why)) return refuse(why);
    const f::DialogEnd end = f::ShowDialog(*declaration_, state, why);
    if (end == f::DialogEnd::Failed) return refuse(why);
    accepted = end == f::DialogEnd::Accepted;
  }

  // The position wherever the dialog was left; the values only when accepted.
  memory.position = state.position;
  if (accepted) {
    drawing = reading ? &reading->Drawing() : nullptr;  // an accepted dialog had read it
    for (std::size_t i = 0; i < declaration_->fields.size(); ++i) {
      memory.values[i] = drawing ? f::Remembered(declaration_->fields[i], state.texts[i], *drawing)
                                 : std::optional(state.texts[i]);
    }
    result.answers = f::AnswersOf(*declaration_, state.texts);
    result.outcome = FormOutcome::Ok;
  }
  f::SaveMemory(*declaration_, memory);  // a memory that cannot be kept is no reason to fail
  return result;
}

namespace {

// A draw function's reason for a Cancel: in a message box where the dialog was,
// else (headless, or no box to be had) on standard error.
void TellUser(const Form::Declaration& declared, std::u16string_view message) {
  std::string ignored;
  if (!detail::form::HeadlessAnswers() && detail::form::DisplayAvailable(ignored)) {
    MessageBeep();  // as every message box of the form
    if (detail::form::ShowMessage(declared, message)) return;
  }
  std::fprintf(stderr, "%s\n", detail::form::TextToUtf8(message).c_str());
}

}  // namespace

int RunTool(Form& form, const DrawFunction& draw) {
  TJGdata jg;
  return RunTool(form, jg, ExchangeFile(), draw);
}

int RunTool(Form& form, TJGdata& jg, const string& file, const DrawFunction& draw) {
  const bool headless = detail::form::HeadlessAnswers().has_value();
  FormResult result;
  {
    detail::form::Reading reading(jg, file);
    if (headless) {
      reading.Wait();
      if (!reading.Failure().empty()) {
        std::fprintf(stderr, "%s\n", reading.Failure().c_str());
        return 1;
      }
    }
    // The pane's pictures come from scratch drawings read as jg is, never from jg.
    std::optional<detail::form::Previewer> preview;
    if (form.declaration_->preview && !headless)
      preview.emplace(
          [&file](TJGdata& scratch) {
            // A missing file is an empty drawing, as in the run itself.
            return StartRun(scratch, file) ||
                   scratch.LastFileFailure().fault == FileFault::NotFound;
          },
          [&form, &draw](TJGdata& scratch, const detail::form::Texts& texts) {
            return draw(scratch, detail::form::AnswersOf(*form.declaration_, texts)).Writes();
          });
    result = form.AskWith(&reading, preview ? &*preview : nullptr);
  }  // the reading and preview threads have ended here, whatever the dialog's end
  if (result.outcome == FormOutcome::Refused) {
    std::fprintf(stderr, "%s\n", result.refusal.c_str());
    return 2;
  }
  if (!result.Ok()) return 0;  // Cancel: the exchange file stays as the host wrote it
  const DrawResult drawn = draw(jg, result.answers);
  if (!drawn.Writes()) {
    if (!drawn.Message().empty()) TellUser(*form.declaration_, drawn.Message());
    return 0;
  }
  if (!MayWriteBack(jg)) return 0;  // the user's stop is a Cancel
  if (!FinishRun(jg, file)) {
    const FileFailure& why = jg.LastFileFailure();
    std::fprintf(stderr, "%s: %s (%s)\n", detail::form::TextToUtf8(file).c_str(),
                 FileFaultWords(why.fault), detail::form::TextToUtf8(why.message).c_str());
    return 1;
  }
  return 0;
}

}  // namespace jww
