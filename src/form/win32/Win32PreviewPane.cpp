/*
 * Paints the preview in a child window of the form, a slice at a time, so that the form goes on
 * answering input. Two bitmaps hold the picture: the selection, and a copy of it with the tool's
 * picture on top, so that a change of the tool's picture alone does not paint the selection again.
 * Refresh takes the previewer's present frame and marks what is out of date, PaintSlice carries
 * the painting on from a timer, and Paint copies one bitmap to the screen with the note over it.
 * Place must give the pane a size first, as Refresh returns at once without one. The font and the
 * previewer are borrowed and must outlive the pane.
 */
#include "src/form/win32/Win32PreviewPane.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace jww::detail::form {

namespace {

constexpr wchar_t kPaneClass[] = L"JwwFormPreview";
// The form's window uses the same number for a message of its own; they do not clash, because each
// is posted to its own window.
constexpr UINT kChanged = WM_APP + 1;
constexpr UINT_PTR kSliceTimer = 1, kWatchTimer = 2;
constexpr UINT kWatchMilliseconds = 100;
constexpr std::chrono::milliseconds kSlice{20};  // per timer message
// Texts below a pixel cannot be read and above the pane's size cannot be seen whole.
constexpr double kLeastTextPixels = 1, kMostTextPixels = 4096;

// The mask clears the top byte, which GDI would read as a palette flag rather than as part of the
// colour.
COLORREF ColourOf(Integer rgb) { return static_cast<COLORREF>(rgb & 0xFFFFFF); }  // same packing

// GDI takes whole pixels within a 32-bit range.
POINT PointOf(PanePoint p) {
  // Clamped before rounding, because a long has 32 bits on Windows: a coordinate of 1e12 becomes
  // 16777216 instead of overflowing.
  constexpr double kFar = 1 << 24;
  return POINT{static_cast<LONG>(std::lround(std::clamp(p.x, -kFar, kFar))),
               static_cast<LONG>(std::lround(std::clamp(p.y, -kFar, kFar)))};
}

std::vector<POINT> PointsOf(const std::vector<PanePoint>& points) {
  std::vector<POINT> out;
  out.reserve(points.size());
  for (const PanePoint& p : points) out.push_back(PointOf(p));
  return out;
}

// Draws into the bitmap selected into a memory device context.
class GdiCanvas : public Canvas {
 public:
  // A bitmap can be selected into one device context at a time, so a canvas must be gone before
  // Copy, Clear or Paint selects the same bitmap. The destructor puts the old bitmap back for that
  // reason.
  GdiCanvas(HBITMAP bitmap, HFONT font) : dc_(CreateCompatibleDC(nullptr)), font_(font) {
    old_ = SelectObject(dc_, bitmap);
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
  }
  ~GdiCanvas() override {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  void Lines(const std::vector<PanePoint>& points, Integer rgb) override {
    const std::vector<POINT> pts = PointsOf(points);
    HPEN pen = Pen(rgb);
    HGDIOBJ old = SelectObject(dc_, pen);
    Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
    SelectObject(dc_, old);
    DeleteObject(pen);
  }
  void Fill(const std::vector<PanePoint>& points, Integer rgb) override {
    const std::vector<POINT> pts = PointsOf(points);
    // The outline has the fill's colour, so that a polygon too thin to cover a pixel still leaves
    // a stroke.
    HPEN pen = Pen(rgb);
    HBRUSH brush = CreateSolidBrush(ColourOf(rgb));
    HGDIOBJ oldPen = SelectObject(dc_, pen), oldBrush = SelectObject(dc_, brush);
    Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
    SelectObject(dc_, oldPen);
    SelectObject(dc_, oldBrush);
    DeleteObject(brush);
    DeleteObject(pen);
  }
  void Disc(PanePoint centre, double radius, Integer rgb) override {
    HBRUSH brush = CreateSolidBrush(ColourOf(rgb));
    HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN)),
            oldBrush = SelectObject(dc_, brush);
    const POINT c = PointOf(centre);
    const int r = std::max(1, static_cast<int>(std::lround(radius)));
    // Ellipse leaves out the right and bottom edges of its box, hence the + 1: a radius of 2.4
    // rounds to 2 and gives a box 5 pixels wide with the centre in its middle.
    Ellipse(dc_, c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
    SelectObject(dc_, oldPen);
    SelectObject(dc_, oldBrush);
    DeleteObject(brush);
  }
  void Label(PanePoint anchor, double degrees, double pixels, const string& text,
             Integer rgb) override {
    // Written as a negated comparison so that a NaN size is refused too.
    if (!(pixels >= kLeastTextPixels) || pixels > kMostTextPixels || text.empty()) return;
    // Starts from the form's font, so that labels keep its face and character set; the size and
    // the turn are then replaced.
    LOGFONTW face{};
    GetObjectW(font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT), sizeof face,
               &face);
    // A negative height asks for the height of the characters themselves, without the internal
    // leading that a positive one would include.
    face.lfHeight = -std::max(1, static_cast<int>(std::lround(pixels)));
    face.lfWidth = 0;
    // Tenths of a degree, counter-clockwise: the screen's own sense of turning.
    face.lfEscapement = face.lfOrientation =
        static_cast<LONG>(std::lround(std::remainder(degrees, 360.0) * 10));
    HFONT turned = CreateFontIndirectW(&face);
    HGDIOBJ old = SelectObject(dc_, turned);
    SetTextColor(dc_, ColourOf(rgb));
    const POINT at = PointOf(anchor);
    TextOutW(dc_, at.x, at.y, reinterpret_cast<const wchar_t*>(text.data()),
             static_cast<int>(std::min<std::size_t>(text.size(), 4096)));
    SelectObject(dc_, old);
    DeleteObject(turned);
  }

 private:
  static HPEN Pen(Integer rgb) { return CreatePen(PS_SOLID, kPaneStrokePixels, ColourOf(rgb)); }
  HDC dc_;
  HGDIOBJ old_;
  HFONT font_;
};

HBITMAP MakeBitmap(int width, int height) {
  HDC screen = GetDC(nullptr);
  // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
  // compatible with it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max(width, 1), std::max(height, 1));
  ReleaseDC(nullptr, screen);
  return bitmap;
}

void Copy(HBITMAP to, HBITMAP from, int width, int height) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HGDIOBJ oldA = SelectObject(a, to), oldB = SelectObject(b, from);
  BitBlt(a, 0, 0, width, height, b, 0, 0, SRCCOPY);
  SelectObject(a, oldA);
  SelectObject(b, oldB);
  DeleteDC(a);
  DeleteDC(b);
}

void Clear(HBITMAP bitmap, int width, int height) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, old);
  DeleteDC(dc);
}

}  // namespace

Win32PreviewPane::Win32PreviewPane(Previewer& previewer, HWND parent, HFONT font)
    : previewer_(previewer), font_(font) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = win32::WindowProcOf<Win32PreviewPane>;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  cls.lpszClassName = kPaneClass;
  RegisterClassExW(&cls);  // already there from an earlier dialog: as good
  hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, kPaneClass, L"preview", WS_CHILD | WS_VISIBLE, 0, 0, 0,
                          0, parent, nullptr, instance, this);
  // The callback holds the window handle and no pointer to the pane. Posting moves the refresh to
  // the window's own thread, whichever thread reports the change.
  previewer_.WhenChanged([hwnd = hwnd_] { PostMessageW(hwnd, kChanged, 0, 0); });
}

// Forget comes before DestroyWindow because the callback given to the previewer posts to this
// window.
Win32PreviewPane::~Win32PreviewPane() {
  previewer_.Forget();
  if (hwnd_) DestroyWindow(hwnd_);
  if (selection_) DeleteObject(selection_);
  if (picture_) DeleteObject(picture_);
}

void Win32PreviewPane::Place(const Box& box) {
  MoveWindow(hwnd_, box.x, box.y, box.width, box.height, FALSE);
  RECT client{};
  GetClientRect(hwnd_, &client);
  // The client area is smaller than the box by the sunken edge: with 2 pixels a side, a box 300
  // wide leaves 296.
  width_ = client.right;
  height_ = client.bottom;
  selectionMade_ = toolMade_ = ~std::uint64_t{0};  // both again, at the new size
  Refresh();
}

// The form passes null while a value is refused.
void Win32PreviewPane::Show(const Texts* texts) {
  previewer_.Show(texts);
  Refresh();
}

// Makes a bitmap only when the handle is null and otherwise reuses it at its old size, so a caller
// that needs a new size must delete the bitmap and null the handle first.
void Win32PreviewPane::Fresh(HBITMAP& bitmap, bool fromSelection) {
  if (!bitmap) bitmap = MakeBitmap(width_, height_);
  if (fromSelection)
    Copy(bitmap, selection_, width_, height_);
  else
    Clear(bitmap, width_, height_);
}

// Starts painting again what the frame changed: the selection when it or the
// view did, the tool's picture (over a copy of the selection) when it, the
// view or its tint did.
void Win32PreviewPane::Refresh() {
  if (width_ <= 0 || height_ <= 0) return;
  frame_ = previewer_.Now();
  const PaneView view = FrameView(frame_, width_, height_);
  const bool moved = !(view == view_);
  view_ = view;
  if (moved || frame_.selectionMade != selectionMade_ || !selection_) {
    selectionMade_ = frame_.selectionMade;
    if (selection_) DeleteObject(selection_);
    if (picture_) DeleteObject(picture_);
    selection_ = picture_ = nullptr;
    // The selection is cleared first, since the picture begins as a copy of it.
    Fresh(selection_, false);
    Fresh(picture_, true);
    selectionPainting_ = Painting(frame_.selection, view_, Tint::Selection);
    toolAgain_ = true;
  }
  // Compared with what the last tool painting was begun from. A change that comes halfway through
  // a painting therefore starts it again from a fresh copy.
  if (frame_.toolMade != toolMade_ || frame_.current != toolCurrent_) toolAgain_ = true;
  const bool waiting = frame_.note == PreviewNote::Reading || frame_.note == PreviewNote::Drawing;
  // While the note says that work is under way, the frame is asked for again every 100 ms. Setting
  // a timer that already runs restarts it and adds no second one.
  if (waiting)
    SetTimer(hwnd_, kWatchTimer, kWatchMilliseconds, nullptr);
  else
    KillTimer(hwnd_, kWatchTimer);
  PaintSlice();
}

// Does one step a call, in a fixed order: a slice of the selection, else the start of the tool's
// picture, else a slice of that. The tool's picture has to wait, because it is begun on a copy of
// the finished selection.
void Win32PreviewPane::PaintSlice() {
  if (!selectionPainting_.Done()) {
    GdiCanvas canvas(selection_, font_);
    selectionPainting_.Step(canvas, kSlice);
  } else if (toolAgain_) {
    toolAgain_ = false;
    toolMade_ = frame_.toolMade;
    toolCurrent_ = frame_.current;
    Fresh(picture_, true);
    toolPainting_ = Painting(frame_.tool, view_, toolCurrent_ ? Tint::Own : Tint::Paled);
  } else if (!toolPainting_.Done()) {
    GdiCanvas canvas(picture_, font_);
    toolPainting_.Step(canvas, kSlice);
  }
  if (!selectionPainting_.Done() || toolAgain_ || !toolPainting_.Done())
    SetTimer(hwnd_, kSliceTimer, 0, nullptr);
  else
    KillTimer(hwnd_, kSliceTimer);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32PreviewPane::Paint(HDC dc) {
  // The selection alone until the tool's picture is begun over it.
  HBITMAP shown = selectionPainting_.Done() && !toolAgain_ ? picture_ : selection_;
  if (shown) {
    HDC from = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(from, shown);
    BitBlt(dc, 0, 0, width_, height_, from, 0, 0, SRCCOPY);
    SelectObject(from, old);
    DeleteDC(from);
  }
  // The note is drawn on the window and not into a bitmap, so a new note needs no repainting of
  // the picture; the next copy of the bitmap wipes the old one.
  const std::u16string note = NoteText(frame_.note);
  if (!note.empty()) {
    HGDIOBJ old =
        SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT box{4, 4, width_ - 4, height_ - 4};
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(note.c_str()), static_cast<int>(note.size()),
              &box, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
}

LRESULT Win32PreviewPane::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kChanged:
      Refresh();
      return 0;
    case WM_TIMER:
      if (wp == kSliceTimer) PaintSlice();
      if (wp == kWatchTimer) Refresh();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also marks the window as painted; without it WM_PAINT would come again without
      // end.
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the bitmap covers the whole pane
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

}  // namespace jww::detail::form
