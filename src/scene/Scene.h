// A drawing's entities as primitives to draw: the drawing rules of the pictures
// (`exchange render`'s SVG and the form's preview pane). Each entity becomes
// one or two primitives in the host's colours, with its geometry in drawing
// units (y up); the sizes that do not scale with the drawing (points, marks,
// block markers, labels, the stroke) are in pixels of the picture. Sines and
// directions are the library's own, so Linux and Windows draw the same.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace jww::scene {

// Sizes in pixels of the picture, whatever its zoom.
inline constexpr double kStrokePixels = 2;
inline constexpr double kPointPixels = 3;   // radius of a point
inline constexpr double kMarkPixels = 5;    // half the arm of a mark's cross, times |bai|
inline constexpr double kBlockPixels = 5;   // half the side of a block insertion's square
inline constexpr double kLabelPixels = 12;  // a block name's size, and a text's without height

struct Pt {
  double x, y;
};

enum class Shape { Polyline, Polygon, Text, Dot, Mark, Block, Ellipse };

struct Prim {
  Shape shape;
  Integer rgb;
  std::vector<Pt> pts;  // outline, or the anchor (the centre) as pts[0]
  double angle = 0;     // degrees counter-clockwise (texts, marks; an ellipse's tilt)
  double size = 0;      // text height in drawing units; mark factor; radius
  string text;
  // An elliptic arc: the radius along the minor axis over size, and the part
  // drawn, from start through sweep degrees counter-clockwise (a whole turn
  // for the whole ellipse), angles in the ellipse's own frame.
  double flat = 1, start = 0, sweep = 360;
};

using Visit = std::function<void(const Prim&)>;

// Each primitive of the drawing's entities, in drawing order, handed to visit
// one at a time (a picture costs no list of them). A primitive with a number
// that is not finite is left out. Block insertions are drawn as markers, as the
// file carries no block's contents.
void Collect(TJGdata& g, const Visit& visit);

// The primitives of what the drawing's commands draw: the lines its command
// buffer would write, read back into a drawing of their own by the library's
// reader as the host carries them out (in the host's current attributes of
// g's header until a line changes them), collected as Collect does.
void CollectWritten(const TJGdata& g, const Visit& visit);

// p turned by deg degrees counter-clockwise about the origin.
Pt Rotate(Pt p, double deg);

// Points of an elliptic arc: centre c, radius r along the major axis, r * flat
// along the minor one, the major axis turned by tilt; from angle start through
// sweep degrees counter-clockwise (angles in the ellipse's own frame), at most
// 2 degrees apart.
void EllipsePoints(std::vector<Pt>& out, Pt c, double r, double flat, double tilt, double start,
                   double sweep);

// The point of an ellipse primitive at angle t of its own frame.
Pt EllipseAt(const Prim& p, double t);

// A text primitive's box: its baseline along the direction, as long as one
// height per code unit (one at least), and one height across; corners from
// the anchor counter-clockwise.
std::vector<Pt> TextBox(const Prim& p);

// The part of the plane the primitives cover.
struct Box {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void Add(Pt p);  // a point beyond the doubles is left out
  void Add(const Box& b);
  bool Empty() const { return x0 > x1; }
};

// Adds what the primitive covers: a text's box, an elliptic arc's ends and the
// points where it turns in x or y, every other shape's points.
void AddExtent(Box& box, const Prim& p);

// The part of the plane a picture shows, y pointing down as in SVG: the box
// with a margin of 5% of its larger side, or `fallback` when the box is empty
// (the unit square when that is empty too). Every number finite, whatever the
// drawing's size.
struct View {
  double x, y, w, h;
};
View Fit(Box box, Box fallback);

// The sheet of the drawing, from the origin to its size: what a picture of
// nothing shows.
Box Sheet(const TJGdata& g);

}  // namespace jww::scene
