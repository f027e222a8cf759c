// The form on plain Win32: an ordinary top-level window run through
// IsDialogMessage, so that Tab, Enter, Escape and the Alt mnemonics behave as
// in a dialog box. The controls are measured in the desktop's message font (with
// the Japanese character set) at the desktop's DPI (the process says it is
// DPI-aware) and placed by the shared layout. The drawing's reading is waited
// for without blocking: its end is posted to the window, which then enables OK.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, whose types they use.
#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "exchange/JwwText.h"
#include "src/form/FormDialog.h"
#include "src/form/win32/Win32PreviewPane.h"
#include "form/win32/JwwDialogWindow.h"
#include "support/ToolServices.h"

namespace jww::detail::form {

namespace {

constexpr UINT kDrawingRead = WM_APP + 1;  // posted when the reading has ended
constexpr wchar_t kRowsClass[] = L"JwwFormRows";
constexpr int kFirstFieldId = 100;

// The desktop's message font in its size, asked for with the Japanese character
// set: the buttons' captions are Japanese, and a message font stored for
// another language (a Latin charset, as a system set up in English has it)
// would draw them as boxes. Wherever a Japanese font is installed, the font
// mapper then gives one, whatever the ANSI code page.
HFONT CreateFormFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  metrics.lfMessageFont.lfCharSet = SHIFTJIS_CHARSET;
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

using win32::TextOf;
using win32::Wide;

// A check box's caption with each "&" doubled, so that it is shown as it is
// rather than taken as a mnemonic.
std::u16string LiteralAmpersands(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'&') out += u'&';
    out += c;
  }
  return out;
}

// The window class: the program's own name, so that the taskbar groups each
// tool's windows apart from another tool's.
std::u16string WindowClassName() {
  const std::u16string program = ProgramFile();
  std::u16string name = program.substr(FileNameStart(program));
  const std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos && dot > 0) name.resize(dot);
  return name.empty() ? u"JwwForm" : name;
}

// The form's message box: its title, a warning icon, and the dialog's own OK
// caption, which MessageBox offers no way to set but in its first activation.
HHOOK okCaptionHook = nullptr;

LRESULT CALLBACK SetOkCaption(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE) {
    const std::u16string caption(kOkCaption);
    SetDlgItemTextW(reinterpret_cast<HWND>(wp), IDOK, Wide(caption));
    UnhookWindowsHookEx(okCaptionHook);
    okCaptionHook = nullptr;
    return 0;
  }
  return CallNextHookEx(okCaptionHook, code, wp, lp);
}

void Warn(HWND owner, std::u16string_view title, std::u16string_view message) {
  const std::u16string t(title), m(message);
  okCaptionHook = SetWindowsHookExW(WH_CBT, SetOkCaption, nullptr, GetCurrentThreadId());
  MessageBoxW(owner, Wide(m), Wide(t), MB_OK | MB_ICONWARNING);
  if (okCaptionHook) UnhookWindowsHookEx(okCaptionHook);
  okCaptionHook = nullptr;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* screens = reinterpret_cast<std::vector<Box>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  const RECT& r = info.rcWork;
  const Box box{r.left, r.top, r.right - r.left, r.bottom - r.top};
  // The primary screen first: a window off every screen comes back there.
  if (info.dwFlags & MONITORINFOF_PRIMARY) {
    screens->insert(screens->begin(), box);
  } else {
    screens->push_back(box);
  }
  return TRUE;
}

// ---- The rows' own window: the labels, fields and units are its children, so
// that they scroll together when the form is taller than the screen leaves
// room for. Its window data holds the height of a scroll bar's line.

int ScrollPosition(HWND rows) {
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(rows, SB_VERT, &info) ? info.nPos : 0;
}

// Scrolls the rows so that `position` (kept within the range) is at the top of
// the view.
void ScrollRowsTo(HWND rows, int position) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(rows, SB_VERT, &info)) return;
  const int last = std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1);
  position = std::clamp(position, info.nMin, last);
  if (position == info.nPos) return;
  ScrollWindowEx(rows, 0, info.nPos - position, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(rows, SB_VERT, &info, TRUE);
}

// Where a request of the scroll bar asks the view to go.
int RequestedPosition(HWND rows, WORD request) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(rows, SB_VERT, &info);
  const int line = static_cast<int>(GetWindowLongPtrW(rows, GWLP_USERDATA));
  const int page = static_cast<int>(info.nPage);
  switch (request) {
    case SB_LINEUP:
      return info.nPos - line;
    case SB_LINEDOWN:
      return info.nPos + line;
    case SB_PAGEUP:
      return info.nPos - page;
    case SB_PAGEDOWN:
      return info.nPos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      return info.nTrackPos;
    case SB_TOP:
      return info.nMin;
    case SB_BOTTOM:
      return info.nMax;
    default:
      return info.nPos;
  }
}

// Scrolls a control of the rows into view, with a margin around it.
void ShowInRows(HWND rows, HWND control, int margin) {
  RECT view{}, at{};
  GetClientRect(rows, &view);
  GetWindowRect(control, &at);
  MapWindowPoints(nullptr, rows, reinterpret_cast<POINT*>(&at), 2);
  if (at.top < view.top) {
    ScrollRowsTo(rows, ScrollPosition(rows) + at.top - margin);
  } else if (at.bottom > view.bottom) {
    ScrollRowsTo(rows, ScrollPosition(rows) + at.bottom - view.bottom + margin);
  }
}

LRESULT CALLBACK RowsProc(HWND rows, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:         // the form hears its controls as if they were its own
    case WM_CTLCOLORSTATIC:  // and colours the labels and check boxes
      return SendMessageW(GetParent(rows), msg, wp, lp);
    case WM_VSCROLL:
      ScrollRowsTo(rows, RequestedPosition(rows, LOWORD(wp)));
      return 0;
    case WM_MOUSEWHEEL: {
      const int line = static_cast<int>(GetWindowLongPtrW(rows, GWLP_USERDATA));
      ScrollRowsTo(rows,
                   ScrollPosition(rows) - GET_WHEEL_DELTA_WPARAM(wp) * 3 * line / WHEEL_DELTA);
      return 0;
    }
    default:
      return DefWindowProcW(rows, msg, wp, lp);
  }
}

class FormWindow {
 public:
  FormWindow(const Form::Declaration& declared, DialogState& state)
      : declaration_(declared), state_(state) {}
  ~FormWindow() {
    pane_.reset();  // before its parent window
    if (state_.reading) state_.reading->Forget();
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
  }
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  bool Open(std::string& why);
  DialogEnd Run();

 private:
  template <class W>
  friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  int Px(int at96) const { return MulDiv(at96, dpi_, 96); }
  HWND Child(HWND parent, const wchar_t* cls, std::u16string_view text, DWORD style, DWORD exStyle,
             int id);
  void CreateControls();
  Box Measure(std::u16string_view text) const;
  void PlaceControls();
  RECT Frame(int width, int height) const;
  void PlaceRows(const Layout& layout, int width, int line);
  void PlaceWindow(const Layout& layout);
  void ShowFocusInRows();
  Texts Values() const;
  void Ok();
  void Read();
  const TJGdata* Drawing() const { return state_.reading ? &state_.reading->Drawing() : nullptr; }
  void End(DialogEnd end);
  void ShowDefaultButton();
  void Preview();

  const Form::Declaration& declaration_;
  DialogState& state_;
  std::unique_ptr<Win32PreviewPane> pane_;
  HWND hwnd_ = nullptr;
  HWND rows_ = nullptr;
  HWND lastFocus_ = nullptr;  // the control last scrolled into view
  HFONT font_ = nullptr;
  int dpi_ = 96;
  std::vector<HWND> labels_, fields_, units_;
  HWND ok_ = nullptr, cancel_ = nullptr;
  HWND shownDefault_ = nullptr;  // the button that shows the default frame
  win32::FocusKeeper focus_;
  bool done_ = false;
  DialogEnd end_ = DialogEnd::Cancelled;
};

bool FormWindow::Open(std::string& why) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = win32::WindowProcOf<FormWindow>;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  cls.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));  // the program's first icon, if any
  const std::u16string className = WindowClassName();
  cls.lpszClassName = Wide(className);
  WNDCLASSEXW rows = cls;
  rows.lpfnWndProc = RowsProc;
  rows.hIcon = nullptr;
  rows.lpszClassName = kRowsClass;
  for (const WNDCLASSEXW* c : {&cls, &rows}) {
    if (!RegisterClassExW(c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      why = "the form's window class cannot be registered";
      return false;
    }
  }
  HDC screen = GetDC(nullptr);
  if (screen) {
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  font_ = CreateFormFont();
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
  hwnd_ = CreateWindowExW(exStyle, Wide(className), Wide(declaration_.title), style, CW_USEDEFAULT,
                          CW_USEDEFAULT, Px(200), Px(100), nullptr, nullptr, instance, this);
  if (!hwnd_) {
    why = "the form's window cannot be created";
    return false;
  }
  CreateControls();
  PlaceControls();
  Preview();
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  HWND first = fields_.empty() ? ok_ : fields_.front();
  SetFocus(first);
  SendMessageW(first, EM_SETSEL, 0, -1);  // as in a dialog box: the first text selected
  ShowDefaultButton();
  if (state_.reading) {
    EnableWindow(ok_, FALSE);
    HWND window = hwnd_;  // told on the reading's thread: posted to this one
    state_.reading->WhenDone([window] { PostMessageW(window, kDrawingRead, 0, 0); });
  }
  return true;
}

HWND FormWindow::Child(HWND parent, const wchar_t* cls, std::u16string_view text, DWORD style,
                       DWORD exStyle, int id) {
  const std::u16string caption(text);
  HWND hwnd = CreateWindowExW(exStyle, cls, Wide(caption), WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                              0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  if (hwnd) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return hwnd;
}

void FormWindow::CreateControls() {
  // Tab goes on into the rows' controls and out of them, as through a dialog's.
  rows_ = Child(hwnd_, kRowsClass, u"", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, -1);
  const DWORD label = SS_LEFT | SS_NOPREFIX;
  for (std::size_t i = 0; i < declaration_.fields.size(); ++i) {
    const Field& f = declaration_.fields[i];
    const int id = kFirstFieldId + static_cast<int>(i);
    const bool hasLabel = f.kind != FieldKind::CheckBox && !f.label.empty();
    labels_.push_back(hasLabel ? Child(rows_, L"STATIC", f.label, label, 0, -1) : nullptr);
    HWND field = nullptr;
    switch (f.kind) {
      case FieldKind::Real:
      case FieldKind::Integer:
      case FieldKind::Text:
        field = Child(rows_, L"EDIT", state_.texts[i], WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                      WS_EX_CLIENTEDGE, id);
        // Numbers are typed in half-width digits: no input method on their boxes.
        if (field && f.kind != FieldKind::Text) ImmAssociateContextEx(field, nullptr, 0);
        break;
      case FieldKind::Choice:
        field = Child(rows_, L"COMBOBOX", u"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, id);
        for (const std::u16string& item : f.items) {
          const std::u16string text(item);
          SendMessageW(field, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text)));
        }
        SendMessageW(field, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(Wide(state_.texts[i])));
        break;
      case FieldKind::CheckBox:
        field = Child(rows_, L"BUTTON", LiteralAmpersands(f.label), WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                      id);
        SendMessageW(field, BM_SETCHECK, state_.texts[i] == kChecked ? BST_CHECKED : BST_UNCHECKED,
                     0);
        break;
    }
    fields_.push_back(field);
    units_.push_back(f.unit.empty() ? nullptr : Child(rows_, L"STATIC", f.unit, label, 0, -1));
  }
  ok_ = Child(hwnd_, L"BUTTON", kOkCaption, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, IDOK);
  cancel_ = Child(hwnd_, L"BUTTON", kCancelCaption, WS_TABSTOP | BS_PUSHBUTTON, 0, IDCANCEL);
  shownDefault_ = ok_;
  if (state_.preview) pane_ = std::make_unique<Win32PreviewPane>(*state_.preview, hwnd_, font_);
}

// The text's extent in the form's font.
Box FormWindow::Measure(std::u16string_view text) const {
  Box box;
  HDC dc = GetDC(hwnd_);
  if (!dc) return box;
  HGDIOBJ old =
      SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE extent{};
  const std::u16string s(text);
  if (!s.empty()) GetTextExtentPoint32W(dc, Wide(s), static_cast<int>(s.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  box.width = extent.cx;
  box.height = tm.tmHeight;
  return box;
}

void FormWindow::PlaceControls() {
  NaturalSizes sizes;
  const Box line = Measure(u"0");
  const int editHeight = line.height + Px(8);
  for (std::size_t i = 0; i < declaration_.fields.size(); ++i) {
    const Field& f = declaration_.fields[i];
    sizes.labels.push_back(labels_[i] ? Measure(f.label) : Box{});
    sizes.units.push_back(units_[i] ? Measure(f.unit) : Box{});
    Box field{0, 0, Measure(u"0000000000000000").width, editHeight};
    if (f.kind == FieldKind::Choice) {
      for (const std::u16string& item : f.items)
        field.width =
            std::max(field.width, Measure(item).width + GetSystemMetrics(SM_CXVSCROLL) + Px(12));
    } else if (f.kind == FieldKind::CheckBox) {
      const int caption = Measure(LiteralAmpersands(f.label)).width;
      field = Box{0, 0, GetSystemMetrics(SM_CXMENUCHECK) + Px(6) + caption,
                  std::max(line.height, GetSystemMetrics(SM_CYMENUCHECK)) + Px(2)};
    }
    sizes.fields.push_back(field);
  }
  for (auto [button, caption] :
       {std::pair{&sizes.ok, kOkCaption}, std::pair{&sizes.cancel, kCancelCaption}})
    *button = Box{0, 0, std::max(Measure(caption).width + Px(24), Px(75)), line.height + Px(12)};
  sizes.margin = Px(11);
  sizes.gap = Px(7);
  RECT work{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    const RECT frame = Frame(0, 0);
    sizes.mostHeight = (work.bottom - work.top) - (frame.bottom - frame.top);
  }
  sizes.scrollBar = GetSystemMetrics(SM_CXVSCROLL);
  Layout layout = LayOut(sizes);
  const int viewWidth = layout.width;  // the rows' view, without the pane
  if (pane_) pane_->Place(AddPane(layout, Px(kPaneWidth), Px(kPaneHeight), sizes.margin));
  auto put = [](HWND hwnd, const Box& b, int extraHeight = 0) {
    if (hwnd) MoveWindow(hwnd, b.x, b.y, b.width, b.height + extraHeight, FALSE);
  };
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    put(labels_[i], layout.labels[i]);
    // A drop-down list's height includes its open list.
    const int list =
        declaration_.fields[i].kind == FieldKind::Choice
            ? static_cast<int>(std::min<std::size_t>(declaration_.fields[i].items.size(), 12)) *
                  (line.height + Px(2))
            : 0;
    put(fields_[i], layout.fields[i], list);
    put(units_[i], layout.units[i]);
  }
  put(ok_, layout.ok);
  put(cancel_, layout.cancel);
  PlaceRows(layout, viewWidth, editHeight + sizes.gap);
  PlaceWindow(layout);
}

// The window's outer rectangle around a client area of this size.
RECT FormWindow::Frame(int width, int height) const {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  RECT outer = {0, 0, width, height};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  return outer;
}

// The rows' window over the view, `width` wide; when they scroll, a scroll bar
// of the rows' height in it, a line a row.
void FormWindow::PlaceRows(const Layout& layout, int width, int line) {
  MoveWindow(rows_, 0, 0, width, layout.viewHeight, FALSE);
  if (!layout.scrolls) return;
  SetWindowLongPtrW(rows_, GWLP_USERDATA, line);
  ShowScrollBar(rows_, SB_VERT, TRUE);
  const SCROLLINFO info{sizeof info,
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        layout.rowsHeight - 1,
                        static_cast<UINT>(layout.viewHeight),
                        0,
                        0};
  SetScrollInfo(rows_, SB_VERT, &info, FALSE);
}

// After the focus moved into the rows (Tab, a mnemonic, a refused field), the
// control that has it is scrolled into view; scrolling by hand moves no focus.
void FormWindow::ShowFocusInRows() {
  HWND focus = GetFocus();
  if (focus == lastFocus_) return;
  lastFocus_ = focus;
  if (focus && IsChild(rows_, focus)) ShowInRows(rows_, focus, Px(7));
}

void FormWindow::PlaceWindow(const Layout& layout) {
  const RECT outer = Frame(layout.width, layout.height);
  const Box window{0, 0, outer.right - outer.left, outer.bottom - outer.top};
  std::vector<Box> screens;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&screens));
  const Position p = Placement(window, state_.position, screens);
  SetWindowPos(hwnd_, nullptr, p.left, p.top, window.width, window.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

Texts FormWindow::Values() const {
  Texts texts;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    switch (declaration_.fields[i].kind) {
      case FieldKind::CheckBox:
        texts.emplace_back(SendMessageW(fields_[i], BM_GETCHECK, 0, 0) == BST_CHECKED ? kChecked
                                                                                      : kUnchecked);
        break;
      default:
        texts.push_back(TextOf(fields_[i]));  // a drop-down list's text is its item's
        break;
    }
  }
  return texts;
}

// The pane follows the values as they stand: their picture while they are
// acceptable, the last one paled while one is not. The drawing's checks join
// in once it is read.
void FormWindow::Preview() {
  if (!pane_) return;
  const Texts texts = Values();
  const bool read = !state_.reading || state_.reading->Done();
  pane_->Show(FirstRejection(declaration_, texts, read ? Drawing() : nullptr) ? nullptr : &texts);
}

void FormWindow::Ok() {
  if (!IsWindowEnabled(ok_)) return;  // the drawing is not read (or could not be)
  const Texts texts = Values();
  if (const auto rejection = FirstRejection(declaration_, texts, Drawing())) {
    jww::MessageBeep();
    Warn(hwnd_, declaration_.title, rejection->message);
    HWND field = fields_[rejection->field];
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    return;
  }
  state_.texts = texts;
  End(DialogEnd::Accepted);
}

// The drawing is read: the fields that wait for it take its values, unless
// typed into meanwhile, and OK is enabled; a drawing that could not be read is
// told, and only Cancel is left.
void FormWindow::Read() {
  const Reading& reading = *state_.reading;
  if (!reading.Failure().empty()) {
    jww::MessageBeep();
    Warn(hwnd_, declaration_.title, u"図面を読めませんでした。\n" + FromUtf8(reading.Failure()));
    return;
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldKind kind = declaration_.fields[i].kind;
    const bool edit =
        kind == FieldKind::Real || kind == FieldKind::Integer || kind == FieldKind::Text;
    if (!edit || !state_.awaiting[i] || SendMessageW(fields_[i], EM_GETMODIFY, 0, 0)) continue;
    const std::u16string text = DrawingText(declaration_.fields[i], reading.Drawing());
    SetWindowTextW(fields_[i], Wide(text));
    if (GetFocus() == fields_[i]) SendMessageW(fields_[i], EM_SETSEL, 0, -1);
  }
  EnableWindow(ok_, TRUE);
  Preview();  // with the drawing's checks now
}

void FormWindow::End(DialogEnd end) {
  if (done_) return;
  RECT rc;
  if (GetWindowRect(hwnd_, &rc)) state_.position = Position{rc.left, rc.top};
  end_ = end;
  done_ = true;
  ShowWindow(hwnd_, SW_HIDE);
}

// As in a dialog box, a push button with the focus shows the default frame (Enter
// presses it); from any other control Enter presses OK, which shows it.
void FormWindow::ShowDefaultButton() {
  shownDefault_ = win32::FrameDefaultButton({ok_, cancel_}, ok_);
}

// Until the form ends; WM_QUIT (for the program's own loop) ends it as Cancel.
DialogEnd FormWindow::Run() {
  const auto afterEach = [this] {
    ShowDefaultButton();
    ShowFocusInRows();
  };
  if (!win32::RunDialogLoop(hwnd_, [this] { return !done_; }, afterEach))
    End(DialogEnd::Cancelled);
  return end_;
}

LRESULT FormWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kDrawingRead:
      Read();
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(GetDlgCtrlID(shownDefault_ ? shownDefault_ : ok_), DC_HASDEFID);
    case WM_COMMAND:
      // A field's value changed: typed, chosen or ticked.
      if (LOWORD(wp) >= kFirstFieldId &&
          (HIWORD(wp) == EN_CHANGE || HIWORD(wp) == CBN_SELCHANGE || HIWORD(wp) == BN_CLICKED))
        Preview();
      if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) == IDOK) Ok();
      if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) == IDCANCEL) End(DialogEnd::Cancelled);
      return 0;
    case WM_CTLCOLORSTATIC: {
      // Labels and check boxes on the window's own colour.
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
      focus_.OnActivate(hwnd_, wp, fields_.empty() ? ok_ : fields_.front());
      return 0;
    case WM_CLOSE:  // the title bar's close button, Alt+F4, the system menu
      End(DialogEnd::Cancelled);
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

// Once per process, before the first window: the form is measured in pixels of
// the desktop's own DPI instead of being stretched by the system.
void BecomeDpiAware() {
  static const bool done = [] {
    SetProcessDPIAware();
    return true;
  }();
  (void)done;
}

}  // namespace

std::optional<std::string> HeadlessAnswers() {
  const std::u16string name(kFormAnswersVariable,
                            kFormAnswersVariable + std::char_traits<char>::length(kFormAnswersVariable));
  std::vector<wchar_t> buffer(256);
  for (;;) {
    // The length without its 0 when it fits, else the room it needs; 0 when unset
    // (or set but empty, which leaves the last error alone).
    SetLastError(ERROR_SUCCESS);
    const DWORD got =
        GetEnvironmentVariableW(Wide(name), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (got < buffer.size())
      return TextToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), got));
    buffer.resize(got);
  }
}

bool DisplayAvailable(std::string&) { return true; }

DialogEnd ShowDialog(const Form::Declaration& declared, DialogState& state, std::string& why) {
  BecomeDpiAware();
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  FormWindow window(declared, state);
  if (!window.Open(why)) return DialogEnd::Failed;
  return window.Run();
}

bool ShowMessage(const Form::Declaration& declared, std::u16string_view message) {
  BecomeDpiAware();
  Warn(nullptr, declared.title, message);
  return true;
}

}  // namespace jww::detail::form
