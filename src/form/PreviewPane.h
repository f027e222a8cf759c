// The preview pane's drawing, whatever the toolkit: the view that fits the
// selection and the tool's picture into the pane, and each primitive turned
// into the four things a toolkit's canvas draws, in the pane's pixels (y down).
// The pane shows the selection in grey, the tool's picture on top in its
// colours, or paled while the values as they stand are not valid.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "src/form/Preview.h"

namespace jww::detail::form {

struct PanePoint {
  double x, y;
};

// What a toolkit draws for the pane; colours as the host's RGB values
// (r + 256 g + 65536 b).
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void Lines(const std::vector<PanePoint>& points, Integer rgb) = 0;  // an open polyline
  virtual void Fill(const std::vector<PanePoint>& points, Integer rgb) = 0;   // a filled polygon
  virtual void Disc(PanePoint centre, double radius, Integer rgb) = 0;
  // A text from its anchor on the baseline, turned degrees counter-clockwise,
  // its height in pixels.
  virtual void Label(PanePoint anchor, double degrees, double pixels, const string& text,
                     Integer rgb) = 0;
};

// The pane's size at 96 DPI.
inline constexpr int kPaneWidth = 320, kPaneHeight = 240;
// Its lines are one pixel wide and not smoothed: a third of the picture
// `exchange render` makes, and drawn along the toolkits' fast paths, so that a
// picture of ten thousand entities is painted between two keystrokes.
inline constexpr int kPaneStrokePixels = 1;

// Makes room for the pane of the size given at the right of the fields, as
// high as they are or as itself, the buttons kept at the bottom right below
// the fields; gives the pane's box.
Box AddPane(Layout& layout, int width, int height, int margin);

// The drawing's part of the plane in a pane of width x height pixels: the box
// fitted with the pictures' margin, centred, the same scale both ways.
struct PaneView {
  double x0 = 0, y0 = 0;  // the drawing's point at the pane's left, top
  double scale = 1;       // pixels per drawing unit
  PanePoint At(scene::Pt p) const { return {(p.x - x0) * scale, (y0 - p.y) * scale}; }
  bool operator==(const PaneView&) const = default;
};
PaneView FitPane(const scene::Box& box, int width, int height);

// The pane's view of a frame: the selection and the tool's picture together.
PaneView FrameView(const Previewer::Frame& frame, int width, int height);

// How a picture is coloured in the pane.
enum class Tint { Own, Selection, Paled };
inline constexpr Integer kSelectionGrey = 0xC8C8C8;
inline constexpr Integer kPaneBackground = 0xFFFFFF;
Integer Tinted(Integer rgb, Tint tint);

// Draws one primitive.
void DrawPrim(const scene::Prim& p, const PaneView& view, Tint tint, Canvas& canvas);

// A picture drawn a part at a time, so that a large one never holds the
// toolkit's thread for long: Step draws on until the time given has passed
// and says whether all of it is drawn.
class Painting {
 public:
  Painting() = default;
  Painting(std::shared_ptr<const Picture> picture, PaneView view, Tint tint)
      : picture_(std::move(picture)), view_(view), tint_(tint) {}
  bool Step(Canvas& canvas, std::chrono::milliseconds slice);
  bool Done() const { return !picture_ || next_ >= picture_->prims.size(); }

 private:
  std::shared_ptr<const Picture> picture_;
  PaneView view_;
  Tint tint_ = Tint::Own;
  std::size_t next_ = 0;
};

}  // namespace jww::detail::form
