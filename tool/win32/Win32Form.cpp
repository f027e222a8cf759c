// The rectangle tool's dialog on plain Win32. The window is an ordinary top-level
// window run through IsDialogMessage, so Tab, Enter, Escape and the "&" accelerators
// behave as in a dialog box; the group box and the panel are real containers,
// so every control sits at its position relative to its own parent.
#include "win32/Win32Form.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>

#include "form/win32/JwwDialogWindow.h"
#include "win32/resource.h"

namespace jww {

namespace {

const wchar_t kFormClass[] = L"JwwRectangleForm";
const wchar_t kFrameClass[] = L"JwwRectangleFrame";

using win32::Wide;

string TitleText() { return string(dialog::kTitle); }

// Control identifiers. The buttons take the dialog-box identifiers, so that the
// Enter and Escape keys of IsDialogMessage map straight onto them.
int ControlId(dialog::Control c) {
  switch (c) {
    case dialog::Control::Button1:
      return IDOK;
    case dialog::Control::Button2:
      return IDCANCEL;
    default:
      return 100 + static_cast<int>(c);
  }
}

COLORREF BackgroundColour() {
  return RGB(dialog::kBackgroundRed, dialog::kBackgroundGreen, dialog::kBackgroundBlue);
}

}  // namespace

TWin32Form::TWin32Form(HINSTANCE instance) : instance_(instance), form_(*this) {}

TWin32Form::~TWin32Form() {
  if (hwnd_) DestroyWindow(hwnd_);
  if (font_) DeleteObject(font_);
  if (background_) DeleteObject(background_);
  if (iconLarge_) DestroyIcon(iconLarge_);
  if (iconSmall_) DestroyIcon(iconSmall_);
}

bool TWin32Form::Open(int showCommand) {
  background_ = CreateSolidBrush(BackgroundColour());
  // The character height is given, not the cell height: hence the negative value.
  // The Japanese character set, which the default one is only on a Japanese
  // system: elsewhere (code page 1252, say) the captions would be boxes.
  font_ = CreateFontW(-dialog::kFontPixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, Wide(string(dialog::kFontFace)));
  iconLarge_ =
      static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_RECTANGLE), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  iconSmall_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_RECTANGLE), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));

  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = win32::WindowProcOf<TWin32Form>;
  form.hInstance = instance_;
  form.hIcon = iconLarge_;
  form.hIconSm = iconSmall_;
  form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  form.lpszClassName = kFormClass;
  WNDCLASSEXW frame{};
  frame.cbSize = sizeof frame;
  frame.lpfnWndProc = FrameProc;
  frame.hInstance = instance_;
  frame.hCursor = form.hCursor;
  frame.lpszClassName = kFrameClass;
  if (!RegisterClassExW(&form) || !RegisterClassExW(&frame)) return false;

  // A fixed single border with the system menu and minimise, no maximise; the
  // outer size follows from the client area the controls are laid out in.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
  RECT outer = {0, 0, dialog::kClientWidth, dialog::kClientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  const string title = TitleText();
  hwnd_ = CreateWindowExW(exStyle, kFormClass, Wide(title), style, dialog::kDefaultLeft,
                          dialog::kDefaultTop, outer.right - outer.left, outer.bottom - outer.top,
                          nullptr, nullptr, instance_, this);
  if (!hwnd_ || !CreateControls()) return false;

  // The show event comes before the dialog becomes visible.
  form_.FormShow();
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  HWND edit1 = Control(dialog::Control::Edit1);
  SetFocus(edit1);
  // As in any dialog box, the text of the first input is selected when it opens.
  SendMessageW(edit1, EM_SETSEL, 0, -1);
  return true;
}

bool TWin32Form::CreateControls() {
  for (const dialog::ControlSpec& c : dialog::kControls) {
    HWND parent = dialog::OnDialog(c) ? hwnd_ : Control(c.parent);
    const wchar_t* cls = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    switch (c.kind) {
      case dialog::Kind::GroupBox:
      case dialog::Kind::Panel:
        cls = kFrameClass;
        style |= WS_CLIPCHILDREN;
        exStyle = WS_EX_CONTROLPARENT;  // Tab and the accelerators reach inside
        break;
      case dialog::Kind::Label:
        style |= SS_LEFT | SS_NOPREFIX;
        break;
      case dialog::Kind::Edit:
        cls = L"EDIT";
        style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case dialog::Kind::Button:
        cls = L"BUTTON";
        style |= WS_TABSTOP | BS_NOTIFY |
                 (c.id == dialog::Control::Button1 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    }
    const string text(c.text);
    HWND hwnd = CreateWindowExW(
        exStyle, cls, Wide(text), style, c.x, c.y, c.width, c.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(c.id))), instance_, nullptr);
    if (!hwnd) return false;
    controls_[static_cast<int>(c.id)] = hwnd;
    if (cls == kFrameClass) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (c.kind == dialog::Kind::Label) FitLabel(hwnd, c);
    if (c.kind == dialog::Kind::Edit) {
      // The limit holds for typing and pasting only; text set by the program,
      // such as a longer input restored from the memory file, is shown whole.
      SendMessageW(hwnd, EM_LIMITTEXT, dialog::kTypedCharacterLimit, 0);
      // Sizes are typed in half-width digits: no input method on these boxes.
      ImmAssociateContextEx(hwnd, nullptr, 0);
    }
  }
  defaultButton_ = Control(dialog::Control::Button1);
  return true;
}

// Labels size themselves to their text, as the layout's labels do: where the
// font that shows the Japanese captions is wider than the one the layout was made
// with, the caption grows to the right instead of being cut.
void TWin32Form::FitLabel(HWND label, const dialog::ControlSpec& c) {
  HDC dc = GetDC(label);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, font_);
  SIZE extent{};
  const string text(c.text);
  const bool measured =
      GetTextExtentPoint32W(dc, Wide(text), static_cast<int>(text.size()), &extent) != 0;
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  if (measured && (extent.cx > c.width || extent.cy > c.height)) {
    SetWindowPos(label, nullptr, 0, 0, std::max<int>(c.width, extent.cx),
                 std::max<int>(c.height, extent.cy), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Until the window is gone.
void TWin32Form::Run() {
  win32::RunDialogLoop(hwnd_, [this] { return hwnd_ != nullptr; }, [this] { ShowDefaultButton(); });
}

LRESULT TWin32Form::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd_, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, background_);
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels and the area around the buttons take the dialog's colour.
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, BackgroundColour());
      return reinterpret_cast<LRESULT>(background_);
    }
    case DM_GETDEFID:
      return MAKELRESULT(GetDlgCtrlID(defaultButton_), DC_HASDEFID);
    case WM_COMMAND:
      OnCommand(wp);
      return 0;
    case WM_ACTIVATE:
      // Back from a message box or another program: the focus returns to the
      // control that had it, not to the bare window.
      focus_.OnActivate(hwnd_, wp, Control(dialog::Control::Edit1));
      return 0;
    case WM_CLOSE:
      // Title-bar close, Alt+F4 and the system menu come here with OKflag still
      // false; OK and Cancel come through Close().
      form_.FormClose();  // acts once, however often the closing is reported
      if (hwnd_) DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

void TWin32Form::OnCommand(WPARAM wp) {
  const int id = LOWORD(wp);
  const int code = HIWORD(wp);
  if (code == BN_CLICKED && id == IDOK) {
    form_.Button1Click();
  } else if (code == BN_CLICKED && id == IDCANCEL) {
    form_.Button2Click();
  }
}

// As in a dialog box, a button with the focus is the one Enter presses; from an
// edit box Enter presses OK.
void TWin32Form::ShowDefaultButton() {
  defaultButton_ = jww::win32::FrameDefaultButton(
      {Control(dialog::Control::Button1), Control(dialog::Control::Button2)},
      Control(dialog::Control::Button1));
}

LRESULT CALLBACK TWin32Form::FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TWin32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, self->background_);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      if (GetDlgCtrlID(hwnd) == ControlId(dialog::Control::GroupBox1)) {
        // A group box without caption has no text line to make room for: its
        // etched frame runs along its top edge, above Edit1 (at 3 pixels down),
        // which would otherwise cover it.
        DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
      } else {
        DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);  // the panel's raised bevel
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      // The controls report to their container; the dialog answers for all.
      return SendMessageW(self->hwnd_, msg, wp, lp);
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

string TWin32Form::TextOf(dialog::Control c) const {
  HWND hwnd = Control(c);
  return hwnd ? win32::TextOf(hwnd) : string();
}

void TWin32Form::SetTextOf(dialog::Control c, const string& text) {
  if (HWND hwnd = Control(c)) SetWindowTextW(hwnd, Wide(text));
}

// The dialog's outer top-left corner on the screen. A minimised window sits far off
// the screen; the position to remember is the one it is restored to.
POINT TWin32Form::TopLeft() const {
  RECT rc;
  if (!hwnd_ || !GetWindowRect(hwnd_, &rc)) return {dialog::kDefaultLeft, dialog::kDefaultTop};
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &wp)) {
    // The restored position is kept in work-area coordinates.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromRect(&wp.rcNormalPosition, MONITOR_DEFAULTTOPRIMARY), &mi);
    return {wp.rcNormalPosition.left + mi.rcWork.left - mi.rcMonitor.left,
            wp.rcNormalPosition.top + mi.rcWork.top - mi.rcMonitor.top};
  }
  return {rc.left, rc.top};
}

Integer TWin32Form::Left() const { return TopLeft().x; }
Integer TWin32Form::Top() const { return TopLeft().y; }

void TWin32Form::SetPosition(Integer left, Integer top) {
  if (hwnd_)
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

string TWin32Form::Edit1Text() const { return TextOf(dialog::Control::Edit1); }
void TWin32Form::SetEdit1Text(const string& text) { SetTextOf(dialog::Control::Edit1, text); }
string TWin32Form::Edit2Text() const { return TextOf(dialog::Control::Edit2); }
void TWin32Form::SetEdit2Text(const string& text) { SetTextOf(dialog::Control::Edit2, text); }

void TWin32Form::ShowMessage(const string& text) {
  const string title = TitleText();
  MessageBoxW(hwnd_, Wide(text), Wide(title), MB_OK);
}

void TWin32Form::Close() {
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

}  // namespace jww
