/*
 * Shows the previewer's two pictures in a Qt widget, painting them in slices into two images that
 * paintEvent merely copies. Refresh takes the newest frame, starts over the images it outdates and
 * calls PaintSlice, which works on one image and starts a zero timer while anything is left.
 * Refresh is reached from Show, a resize, the watch timer and the previewer's queued news, all on
 * the widget's thread, so the images and counts need no lock. The previewer must outlive the pane,
 * which holds it by reference and calls it on destruction.
 */
#include "src/form/qt/QtPreviewPane.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace jww::detail::form {

namespace {

// Red is the lowest byte: 0x0000FF is pure red.
QColor ColourOf(Integer rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

QPolygonF PolygonOf(const std::vector<PanePoint>& points) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const PanePoint& p : points) polygon << QPointF(p.x, p.y);
  return polygon;
}

// Texts below a pixel cannot be read and above the pane's size cannot be seen whole.
constexpr double kLeastTextPixels = 1, kMostTextPixels = 4096;

// Holds a painter open on the image for its whole life, so it must be gone before that image is
// replaced.
class QtCanvas : public Canvas {
 public:
  explicit QtCanvas(QImage& image) : painter_(&image) {}
  void Lines(const std::vector<PanePoint>& points, Integer rgb) override {
    painter_.setPen(Pen(rgb));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolyline(PolygonOf(points));
  }
  void Fill(const std::vector<PanePoint>& points, Integer rgb) override {
    // The outline in the same colour keeps a polygon thinner than a pixel visible.
    painter_.setPen(Pen(rgb));
    painter_.setBrush(ColourOf(rgb));
    painter_.drawPolygon(PolygonOf(points));
  }
  void Disc(PanePoint centre, double radius, Integer rgb) override {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ColourOf(rgb));
    painter_.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
  }
  void Label(PanePoint anchor, double degrees, double pixels, const string& text,
             Integer rgb) override {
    // Written as a negation so that a NaN height is turned away too.
    if (!(pixels >= kLeastTextPixels) || pixels > kMostTextPixels) return;
    QFont font = painter_.font();
    font.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
    // Without the save and restore, the shift and turn below would carry over to every later
    // primitive.
    painter_.save();
    painter_.setFont(font);
    painter_.setPen(ColourOf(rgb));
    painter_.translate(anchor.x, anchor.y);
    // Qt turns clockwise for positive angles, the canvas counter-clockwise. Moving first makes the
    // anchor the centre of the turn.
    painter_.rotate(-degrees);
    painter_.drawText(QPointF(0, 0),
                      QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    painter_.restore();
  }

 private:
  static QPen Pen(Integer rgb) { return QPen(ColourOf(rgb), kPaneStrokePixels); }
  QPainter painter_;
};

constexpr std::chrono::milliseconds kSlice{20};  // per turn of the event loop
// Passing the bound is found by asking Now(), so with a bound of 1000 ms TooSlow shows up to about
// 100 ms late.
constexpr int kWatchMilliseconds = 100;

QImage Blank(const QSize& size, Qt::GlobalColor fill) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage's pixels are uninitialised until filled.
  image.fill(fill);
  return image;
}

}  // namespace

QtPreviewPane::QtPreviewPane(Previewer& previewer, QWidget* parent)
    : QWidget(parent), previewer_(previewer) {
  setAccessibleName(QStringLiteral("preview"));
  slices_.setSingleShot(true);
  slices_.setInterval(0);
  connect(&slices_, &QTimer::timeout, this, [this] { PaintSlice(); });
  watch_.setInterval(kWatchMilliseconds);
  connect(&watch_, &QTimer::timeout, this, [this] { Refresh(); });
  // The callback runs on the previewer's thread, where widgets must not be touched; the queued
  // call brings Refresh to the pane's own, and Qt drops it if the pane is destroyed first.
  previewer_.WhenChanged([this] {
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);
  });
}

// Ends the callback, which captures this, before the members go.
QtPreviewPane::~QtPreviewPane() { previewer_.Forget(); }

void QtPreviewPane::Show(const Texts* texts) {
  previewer_.Show(texts);
  Refresh();
}

// Judges by the frame of the last Refresh. A failed, cancelled or cut picture counts as settled
// too.
bool QtPreviewPane::Settled() const {
  return frame_.note != PreviewNote::Reading && frame_.note != PreviewNote::Drawing &&
         selectionPainting_.Done() && toolPainting_.Done();
}

void QtPreviewPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  selectionMade_ = toolMade_ = ~std::uint64_t{0};  // both images again, at the new size
  Refresh();
}

// Starts painting again what the frame changed: the selection when it or the
// view did, the tool's picture when it, the view or its tint did.
void QtPreviewPane::Refresh() {
  frame_ = previewer_.Now();
  const PaneView view = FrameView(frame_, width(), height());
  const bool moved = !(view == view_);
  view_ = view;
  // Image and Painting are replaced together: a new Painting begins at the first primitive and
  // needs a blank image. It shares ownership of its picture, which thus lives on while being
  // painted.
  if (moved || frame_.selectionMade != selectionMade_) {
    selectionMade_ = frame_.selectionMade;
    selection_ = Blank(size(), Qt::white);
    selectionPainting_ = Painting(frame_.selection, view_, Tint::Selection);
  }
  // The current flag is compared as well, since a value turning invalid changes the tint but not
  // the picture.
  if (moved || frame_.toolMade != toolMade_ || frame_.current != toolCurrent_) {
    toolMade_ = frame_.toolMade;
    toolCurrent_ = frame_.current;
    tool_ = Blank(size(), Qt::transparent);
    toolPainting_ = Painting(frame_.tool, view_, toolCurrent_ ? Tint::Own : Tint::Paled);
  }
  const bool waiting = frame_.note == PreviewNote::Reading || frame_.note == PreviewNote::Drawing;
  // Starting a running timer would begin its interval again, and quick typing could put the check
  // off indefinitely.
  if (waiting && !watch_.isActive()) watch_.start();
  if (!waiting) watch_.stop();
  PaintSlice();
}

// Paints one slice of one image per call, the selection first, so a turn of the event loop is held
// for about 20 ms. The canvas ends with its block, before the image is shown.
void QtPreviewPane::PaintSlice() {
  if (!selectionPainting_.Done()) {
    QtCanvas canvas(selection_);
    selectionPainting_.Step(canvas, kSlice);
  } else if (!toolPainting_.Done()) {
    QtCanvas canvas(tool_);
    toolPainting_.Step(canvas, kSlice);
  }
  if (!selectionPainting_.Done() || !toolPainting_.Done()) slices_.start();
  update();
}

void QtPreviewPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, selection_);
  painter.drawImage(0, 0, tool_);
  painter.setPen(palette().color(QPalette::Mid));
  // A one-pixel outline reaches one past the rectangle's size: at 320 wide the right edge must
  // fall on column 319.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const std::u16string note = NoteText(frame_.note);
  if (!note.empty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(4, 4, -4, -4),
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                     QString::fromUtf16(note.data(), static_cast<qsizetype>(note.size())));
  }
}

}  // namespace jww::detail::form
