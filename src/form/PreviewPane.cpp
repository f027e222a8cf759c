/*
 * Places the pane in a form's layout, works out the view from drawing units to pane pixels, and
 * turns primitives into calls on a Canvas. FrameView joins the boxes of both pictures so that they
 * share one view; a Painting carries that view with a tint, and its Step passes primitive after
 * primitive to DrawPrim. The only state kept between calls is the position inside a Painting, so
 * its later steps must go to the same image as its first.
 */
#include "src/form/PreviewPane.h"

#include <algorithm>

namespace jww::detail::form {

namespace {

// Turned by degrees counter-clockwise on the screen, where y points down.
PanePoint Turned(PanePoint at, double along, double across, double degrees) {
  // Rotate works with y up, so its y is subtracted: along 1, across 0 at 90 degrees gives (0, 1),
  // one pixel above the point.
  const scene::Pt d = scene::Rotate({along, across}, degrees);
  return {at.x + d.x, at.y - d.y};
}

}  // namespace

Box AddPane(Layout& layout, int width, int height, int margin) {
  // Taken before layout.width grows, as the pane starts at the old right edge. With a layout 200
  // high, margin 10 and height 240, the layout grows by 60 and both buttons move down 60; at 300
  // high the pane stretches to 280 and nothing moves.
  const Box pane{layout.width, margin, width, std::max(height, layout.height - 2 * margin)};
  const int taller = std::max(0, pane.height + 2 * margin - layout.height);
  layout.ok.y += taller;
  layout.cancel.y += taller;
  layout.width += width + margin;
  layout.height += taller;
  return pane;
}

PaneView FitPane(const scene::Box& box, int width, int height) {
  const scene::View v = scene::Fit(box, scene::Box{});
  // A pane without size counts as one pixel, or the scale would be 0 and divide below.
  const double w = std::max(width, 1), h = std::max(height, 1);
  PaneView pane;
  // The tighter direction decides: a view of 100 x 100 in 320 x 240 pixels gets 2.4, which leaves
  // 16.7 units of slack on the left and right.
  pane.scale = std::min(w / v.w, h / v.h);
  // Centred: the slack of the narrower direction on both sides.
  pane.x0 = v.x - (w / pane.scale - v.w) / 2;
  pane.y0 = -v.y + (h / pane.scale - v.h) / 2;
  return pane;
}

PaneView FrameView(const Previewer::Frame& frame, int width, int height) {
  scene::Box box;
  if (frame.selection) box.Add(frame.selection->box);
  if (frame.tool) box.Add(frame.tool->box);
  return FitPane(box, width, height);
}

Integer Tinted(Integer rgb, Tint tint) {
  switch (tint) {
    case Tint::Own:
      return rgb;
    case Tint::Selection:
      return kSelectionGrey;
    case Tint::Paled:
      break;
  }
  // Halfway to the background's white: darker than the selection's grey.
  Integer out = 0;
  // Each channel is averaged with 255 by itself and cannot run into the next: 0 gives 127, 128
  // gives 191, 255 stays.
  for (int shift : {0, 8, 16}) {
    const Integer c = (rgb >> shift) & 0xFF;
    out |= ((c + 0xFF) / 2) << shift;
  }
  return out;
}

// Every shape but Polyline and Polygon reads pts[0], so it needs at least one point. Dots, marks
// and blocks have sizes in pixels and do not grow with the view.
void DrawPrim(const scene::Prim& p, const PaneView& view, Tint tint, Canvas& canvas) {
  const Integer rgb = Tinted(p.rgb, tint);
  auto mapped = [&view](const std::vector<scene::Pt>& pts) {
    std::vector<PanePoint> out;
    out.reserve(pts.size());
    for (const scene::Pt& q : pts) out.push_back(view.At(q));
    return out;
  };
  switch (p.shape) {
    case scene::Shape::Polyline:
      canvas.Lines(mapped(p.pts), rgb);
      break;
    case scene::Shape::Polygon:
      canvas.Fill(mapped(p.pts), rgb);
      break;
    case scene::Shape::Ellipse: {
      std::vector<scene::Pt> pts;
      scene::EllipsePoints(pts, p.pts[0], p.size, p.flat, p.angle, p.start, p.sweep);
      canvas.Lines(mapped(pts), rgb);
      break;
    }
    case scene::Shape::Dot:
      canvas.Disc(view.At(p.pts[0]), scene::kPointPixels, rgb);
      break;
    case scene::Shape::Mark: {
      const PanePoint at = view.At(p.pts[0]);
      const double a = scene::kMarkPixels * (p.size > 0 ? p.size : 1);
      canvas.Lines({Turned(at, -a, 0, p.angle), Turned(at, a, 0, p.angle)}, rgb);
      canvas.Lines({Turned(at, 0, -a, p.angle), Turned(at, 0, a, p.angle)}, rgb);
      break;
    }
    case scene::Shape::Block: {
      const PanePoint at = view.At(p.pts[0]);
      const double a = scene::kBlockPixels;
      // Lines draws an open polyline, so the first corner is repeated to close the square.
      canvas.Lines({{at.x - a, at.y - a},
                    {at.x + a, at.y - a},
                    {at.x + a, at.y + a},
                    {at.x - a, at.y + a},
                    {at.x - a, at.y - a}},
                   rgb);
      canvas.Label({at.x + 2 * a, at.y}, 0, scene::kLabelPixels, p.text, rgb);
      break;
    }
    case scene::Shape::Text:
      // A text's own size is in drawing units and follows the scale; without one it gets the fixed
      // label height.
      canvas.Label(view.At(p.pts[0]), p.angle,
                   p.size > 0 ? p.size * view.scale : scene::kLabelPixels, p.text, rgb);
      break;
  }
}

bool Painting::Step(Canvas& canvas, std::chrono::milliseconds slice) {
  if (!picture_) return true;
  const auto until = std::chrono::steady_clock::now() + slice;
  // The clock is asked every so many primitives: asking costs more than drawing a line.
  constexpr std::size_t kBetweenLooks = 256;
  // The clock is read after a batch, so even a slice of zero draws up to 256 primitives and
  // repeated calls come to an end: 600 take batches of 256, 256 and 88.
  while (next_ < picture_->prims.size()) {
    const std::size_t end = std::min(picture_->prims.size(), next_ + kBetweenLooks);
    for (; next_ < end; ++next_) DrawPrim(picture_->prims[next_], view_, tint_, canvas);
    if (std::chrono::steady_clock::now() >= until) break;
  }
  return Done();
}

}  // namespace jww::detail::form
