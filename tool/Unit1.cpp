// Unit Unit1: the rectangle tool's logic. Everything that decides what is read
// and written lives here, behind TFormView, so that every toolkit layer shows the
// same dialog with the same behaviour.
#include "Unit1.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "DialogLayout.h"
#include "support/ToolServices.h"

namespace jww {

namespace {

const string kTempFileName = u"JWC_TEMP.TXT";

// A line as IntToText writes a number, or as a person would edit it: blanks
// before, a sign, decimal digits.
bool IntegerLine(std::string_view line) {
  while (line.starts_with(' ')) line.remove_prefix(1);
  if (line.starts_with('+') || line.starts_with('-')) line.remove_prefix(1);
  return !line.empty() && line.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether a file found under the memory file's name is the rectangle's own. Its
// format has no header line to tell it by, so only a file of its shape counts:
// at most four lines, the first two (where present) integers, as written or
// edited by hand. Anything else is someone's own file and is kept.
bool IsRectangleMemory(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  for (int line = 1; !bytes.empty(); ++line) {
    const std::size_t end = bytes.find_first_of("\r\n");
    if (line > 4 || (line <= 2 && !IntegerLine(bytes.substr(0, end)))) return false;
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  return true;
}

// A size the rectangle can be drawn with: at least the tolerance, compared in
// extended precision so that 1e-10 itself passes. A size too large for a Double
// (1e400 fits into the eight typed characters) cannot be written as a number, so
// it is refused the same way.
bool SizeAccepted(Double size) {
  return !(static_cast<long double>(size) < kTolerance) && std::isfinite(size);
}

}  // namespace

TForm1::TForm1(TFormView& view) : view_(view) {}

TForm1::~TForm1() = default;

void TForm1::FormShow() {
  AppPath = ProgramDir();
  DatFile = MemoryFileFor(ProgramFile());
  OpenDatFile();
  OKflag = false;
  Shown = true;
  JG = std::make_unique<TJGdata>();
  JG->OpenTempFile(AppPath + kTempFileName);
  JG->S_Init();
}

void TForm1::OpenDatFile() {
  Integer left = dialog::kDefaultLeft;
  Integer top = dialog::kDefaultTop;
  view_.SetPosition(left, top);
  view_.SetEdit1Text(string());
  view_.SetEdit2Text(string());
  std::vector<string> lines;
  if (!ReadMemoryFile(DatFile, lines)) return;
  if (lines.size() > 0) left = StrToIntZ(lines[0]);
  if (lines.size() > 1) top = StrToIntZ(lines[1]);
  view_.SetPosition(left, top);
  // The texts come back whole: the eight-character limit is for typing only.
  if (lines.size() > 2) view_.SetEdit1Text(lines[2]);
  if (lines.size() > 3) view_.SetEdit2Text(lines[3]);
}

void TForm1::SaveDatFile() {
  const std::vector<string> lines = {IntToText(view_.Left()), IntToText(view_.Top()),
                                     view_.Edit1Text(), view_.Edit2Text()};
  // A memory file that cannot be written, or a file of another's under its
  // name, stays as it was: the next start offers what that file holds.
  WriteMemoryFile(DatFile, lines, IsRectangleMemory);
}

void TForm1::Button1Click() {
  const Double a = StrToRealZ(view_.Edit1Text());
  const Double b = StrToRealZ(view_.Edit2Text());
  if (!SizeAccepted(a)) {
    MessageBeep();
    view_.ShowMessage(string(dialog::kWidthMessage));
    return;
  }
  if (!SizeAccepted(b)) {
    MessageBeep();
    view_.ShowMessage(string(dialog::kHeightMessage));
    return;
  }
  OKflag = true;
  view_.Close();
}

void TForm1::Button2Click() {
  OKflag = false;
  view_.Close();
}

void TForm1::FormClose() {
  if (!Shown || Closed) return;
  Closed = true;
  if (OKflag && JG) {
    const Double a = StrToRealZ(view_.Edit1Text());
    const Double b = StrToRealZ(view_.Edit2Text());
    // The host's current attributes first, so the sides land where the user works.
    JG->S_LGrp(JG->CurLGrp);
    JG->S_Lay(JG->CurLay);
    JG->S_Col(JG->CurCol, 0);
    JG->S_Ltp(JG->CurLtp, 0);
    JG->S_Wid(JG->CurWid);
    JG->S_Line(0, 0, a, 0);
    JG->S_Line(a, 0, a, b);
    JG->S_Line(a, b, 0, b);
    JG->S_Line(0, b, 0, 0);
    JG->SaveTempFile(AppPath + kTempFileName);
  }
  JG.reset();
  SaveDatFile();
}

}  // namespace jww
