/*
 * Draws drawings as one SVG picture and runs the render sub-command around that. The scene code
 * breaks the entities into primitives: a first pass gathers their extent, Fit turns it into a view
 * with a scale, and a second pass has SvgWriter add an element per primitive to a text buffer that
 * feeds the sink. Lengths are written in drawing units, with a point's y negated on the way out,
 * and sizes meant in pixels are first multiplied by px_. SvgWriter's constructor writes the
 * opening tags, so Finish has to follow the last Put to close them and flush the rest.
 */
#include "cli/Render.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "cli/Paths.h"
#include "src/scene/Scene.h"

namespace jww {

namespace cli {

namespace {

using scene::kBlockPixels;
using scene::kLabelPixels;
using scene::kMarkPixels;
using scene::kPointPixels;
using scene::kStrokePixels;
using scene::Prim;
using scene::Pt;
using scene::Shape;

constexpr double kPicturePixels = 1000;  // the longer side of the picture

// Appends the shortest decimal text that reads back as the same double, with a point in every
// locale. Such a text has at most 24 characters, so the buffer cannot run out and the error code
// is not looked at.
void Num(std::string& out, double v) {
  // Minus zero compares equal to 0 and is replaced by plain 0; negating a y of 0 yields one.
  if (v == 0) v = 0;  // no "-0" in the picture
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Red is the lowest byte and blue the third, the reverse of SVG's order: 0x204080 gives "#804020".
// Bits above the third byte are dropped.
std::string Hex(Integer rgb) {
  static const char kHex[] = "0123456789abcdef";
  unsigned r = static_cast<unsigned>(rgb) & 0xFF, g = (static_cast<unsigned>(rgb) >> 8) & 0xFF,
           b = (static_cast<unsigned>(rgb) >> 16) & 0xFF;
  std::string s = "#";
  for (unsigned c : {r, g, b}) {
    s += kHex[c >> 4];
    s += kHex[c & 0xF];
  }
  return s;
}

// Text from the drawing as XML character data: markup characters escaped, and
// what XML cannot carry (control characters, lone surrogates) shown as U+FFFD.
std::string XmlText(const string& s) {
  string clean;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    // A whole surrogate pair is copied at once, and i steps over its second half, which would
    // otherwise be met next as a lone one.
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      clean += c;
      clean += s[++i];
    } else if (high || low || (c < 0x20 && c != u'\t') || c == 0xFFFE || c == 0xFFFF) {
      // Tab is the one character below 0x20 that is kept; a line break is replaced too.
      clean += u'\uFFFD';
    } else {
      clean += c;
    }
  }
  // Escaping byte by byte after the conversion is sound, as the bytes of a multi-byte UTF-8
  // character are all 0x80 or above and cannot equal a markup character.
  std::string utf8 = TextToUtf8(clean), out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The picture's view and its scale: the longer side kPicturePixels long.
struct View : scene::View {
  double scale;  // pixels per drawing unit
};

// A view of 400 by 200 units gets the scale 1000 / 400 = 2.5, so a picture of 1000 by 500 pixels.
// The longer side has to be above zero.
View Fit(const scene::Box& box, const TJGdata& g) {
  const scene::View v = scene::Fit(box, scene::Sheet(g));
  return View{v, kPicturePixels / std::max(v.w, v.h)};
}

// The SVG text of the primitives, each as an element of its own, handed to the
// sink in parts as it is made.
class SvgWriter {
 public:
  SvgWriter(const View& v, TextSink& sink) : buf_(sink), s_(buf_.text()), px_(1 / v.scale) {
    s_ += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    Attr("width", std::round(v.w * v.scale));
    // A view 1000 units wide and 0.3 high would round to a height of 0, at which SVG draws
    // nothing.
    Attr("height", std::max(1.0, std::round(v.h * v.scale)));
    s_ += " viewBox=\"";
    Num(s_, v.x);
    s_ += ' ';
    // Written without a change of sign, unlike a point's y: the view is already in the picture's
    // coordinates, y down.
    Num(s_, v.y);
    s_ += ' ';
    Num(s_, v.w);
    s_ += ' ';
    Num(s_, v.h);
    s_ += "\">\n<rect";
    Rect(v.x, v.y, v.w, v.h);
    s_ += " fill=\"#ffffff\"/>\n<g";
    // The elements inherit this width from the group. They do not inherit vector-effect, so each
    // stroked one names it itself; with it the width counts in pixels, not in drawing units.
    Attr("stroke-width", kStrokePixels);
    s_ += " stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  }

  void Put(const Prim& p) {
    const std::string col = Hex(p.rgb);
    switch (p.shape) {
      case Shape::Polyline:
        Polyline(p.pts, col);
        break;
      case Shape::Polygon:
        // The outline in the fill's colour keeps a polygon without area visible as a line.
        s_ += "<polygon fill=\"" + col + "\" stroke=\"" + col +
              "\" vector-effect=\"non-scaling-stroke\" points=\"";
        Points(p.pts);
        s_ += "\"/>\n";
        break;
      case Shape::Dot:
        Dot(p, col);
        break;
      case Shape::Mark:
        Mark(p, col);
        break;
      case Shape::Block:
        Block(p, col);
        break;
      case Shape::Text:
        s_ += "<text fill=\"" + col + "\" stroke=\"none\" font-size=\"";
        // A size above 0 is in drawing units and grows with the drawing; otherwise the text gets
        // the fixed label size in pixels.
        Num(s_, p.size > 0 ? p.size : kLabelPixels * px_);
        s_ += "\" ";
        Place(p.pts[0], p.angle);
        s_ += " xml:space=\"preserve\">" + XmlText(p.text) + "</text>\n";
        break;
      case Shape::Ellipse:
        Ellipse(p, col);
        break;
    }
    buf_.Drain();
  }

  void Finish() {
    s_ += "</g>\n</svg>\n";
    buf_.Flush();
  }

 private:
  void Polyline(const std::vector<Pt>& pts, const std::string& col) {
    s_ += "<polyline fill=\"none\" stroke=\"" + col +
          "\" vector-effect=\"non-scaling-stroke\" points=\"";
    Points(pts);
    s_ += "\"/>\n";
  }
  // A circle or an ellipse as SVG's own elements: exact at every size. An
  // ellipse flattened to a line has no arc form; it is drawn through its points.
  void Ellipse(const Prim& p, const std::string& col) {
    const double a = p.size, b = p.size * p.flat;
    // SVG draws an arc with a zero radius as a straight line to its end point, which would miss
    // whatever the curve reaches beyond its ends.
    if (a == 0 || b == 0) {
      std::vector<Pt> pts;
      scene::EllipsePoints(pts, p.pts[0], p.size, p.flat, p.angle, p.start, p.sweep);
      Polyline(pts, col);
    } else if (std::fabs(p.flat) == 1 && p.sweep == 360) {
      // A flatness of -1 comes here too: over a full turn neither signs, tilt nor start change the
      // circle. The radius loses its sign because SVG allows no negative one.
      s_ += "<circle fill=\"none\" stroke=\"" + col + "\" vector-effect=\"non-scaling-stroke\"";
      Attr("cx", p.pts[0].x);
      Attr("cy", -p.pts[0].y);
      Attr("r", std::fabs(a));
      s_ += "/>\n";
    } else {
      s_ += "<path fill=\"none\" stroke=\"" + col + "\" vector-effect=\"non-scaling-stroke\" d=\"M";
      Point(scene::EllipseAt(p, p.start));
      if (p.sweep == 360) {  // the whole ellipse: two halves, as one arc cannot close
        // SVG leaves out an arc whose ends coincide. Each half spans exactly 180 degrees, where
        // the large and the small arc are the same size, so the flag can stay false.
        ArcTo(p, p.start + 180, false);
        ArcTo(p, p.start, false);
      } else {
        ArcTo(p, p.start + p.sweep, p.sweep > 180);
      }
      s_ += "\"/>\n";
    }
  }
  // An arc of the ellipse to its point at angle t. Counter-clockwise with y up
  // is SVG's negative direction (y down), unless the axes' signs mirror it.
  void ArcTo(const Prim& p, double t, bool large) {
    const double a = p.size, b = p.size * p.flat;
    s_ += 'A';
    Num(s_, std::fabs(a));
    s_ += ' ';
    Num(s_, std::fabs(b));
    s_ += ' ';
    // The tilt changes sign because y points down; whole turns are dropped, so 725 degrees is
    // written as -5.
    Num(s_, -std::fmod(p.angle, 360.0));
    s_ += large ? " 1 " : " 0 ";
    // With size 10 and flatness 0.5 both radii are positive and the flag is 0; with flatness -0.5,
    // b is -5 and the flag is 1.
    s_ += (a > 0) == (b > 0) ? "0 " : "1 ";
    Point(scene::EllipseAt(p, t));
  }
  void Point(Pt q) {
    Num(s_, q.x);
    s_ += ',';
    Num(s_, -q.y);
  }
  void Points(const std::vector<Pt>& pts) {
    for (std::size_t k = 0; k < pts.size(); ++k) {
      if (k) s_ += ' ';
      Point(pts[k]);
    }
  }
  // SVG applies the rightmost transform first: the element turns about its own origin and is then
  // moved to the anchor. In the other order the anchor would swing around the drawing's origin.
  void Place(Pt a, double angle) {
    s_ += "transform=\"translate(";
    Num(s_, a.x);
    s_ += ' ';
    Num(s_, -a.y);
    s_ += ") rotate(";
    Num(s_, -angle);
    s_ += ")\"";
  }
  void Dot(const Prim& p, const std::string& col) {
    s_ += "<circle fill=\"" + col + "\"";
    Attr("cx", p.pts[0].x);
    Attr("cy", -p.pts[0].y);
    Attr("r", kPointPixels * px_);
    s_ += "/>\n";
  }
  void Mark(const Prim& p, const std::string& col) {
    // A large mark in a drawing as wide as the doubles go would be wider still.
    const double a = std::min(kMarkPixels * px_ * (p.size > 0 ? p.size : 1),
                              std::numeric_limits<double>::max());
    s_ += "<path fill=\"none\" stroke=\"" + col + "\" vector-effect=\"non-scaling-stroke\" ";
    Place(p.pts[0], p.angle);
    // Two strokes through the local origin; for a = 12 the path is "M-12 0H12M0 -12V12".
    s_ += " d=\"M";
    Num(s_, -a);
    s_ += " 0H";
    Num(s_, a);
    s_ += "M0 ";
    Num(s_, -a);
    s_ += "V";
    Num(s_, a);
    s_ += "\"/>\n";
  }
  void Block(const Prim& p, const std::string& col) {
    const double a = kBlockPixels * px_;
    s_ += "<g ";
    // The group moves the origin to the block's point, so square and label below are placed
    // relative to it, unturned.
    Place(p.pts[0], 0);
    s_ += "><rect fill=\"none\" stroke=\"" + col + "\" vector-effect=\"non-scaling-stroke\"";
    Rect(-a, -a, 2 * a, 2 * a);
    s_ += "/><text fill=\"" + col + "\"";
    Attr("font-size", kLabelPixels * px_);
    // The square's right edge is at a, so the label starts half a side clear of it.
    Attr("x", 2 * a);
    s_ += " y=\"0\">" + XmlText(p.text) + "</text></g>\n";
  }
  // One attribute with a number, behind a blank.
  void Attr(const char* name, double v) {
    s_ += ' ';
    s_ += name;
    s_ += "=\"";
    Num(s_, v);
    s_ += '"';
  }
  void Rect(double x, double y, double w, double h) {
    Attr("x", x);
    Attr("y", y);
    Attr("width", w);
    Attr("height", h);
  }

  // Must stay declared before s_: members are initialised in this order, and s_ refers to the text
  // inside buf_.
  PartBuffer buf_;
  std::string& s_;  // the buffer's text
  double px_;       // one pixel in drawing units
};

}  // namespace

void WriteSvg(std::span<TJGdata* const> drawings, TextSink& out) {
  // Two passes over the entities, the first for the extent: nothing of the
  // picture is held but a part of its text.
  scene::Box box;
  for (TJGdata* g : drawings) scene::Collect(*g, [&](const Prim& p) { scene::AddExtent(box, p); });
  // The view has to be known by now, since the constructor writes it into the opening tag.
  SvgWriter svg(Fit(box, *drawings.front()), out);
  // SVG paints in document order, so later drawings lie over earlier ones.
  for (TJGdata* g : drawings) scene::Collect(*g, [&](const Prim& p) { svg.Put(p); });
  svg.Finish();
}

void WriteSvg(TJGdata& g, TextSink& out) {
  TJGdata* const one[] = {&g};
  WriteSvg(one, out);
}

std::string RenderSvg(TJGdata& g) {
  StringSink whole;
  WriteSvg(g, whole);
  // The move is needed: a member of a local object is not moved from on return by itself.
  return std::move(whole.text);
}

std::string RenderHelp() {
  return "Usage: exchange render [-o OUT.svg] FILE\n"
         "Draws the entities of FILE (- for standard input) as an SVG picture on\n"
         "standard output, or into OUT.svg. The y axis points up; the picture is fitted to the "
         "drawing with a\n"
         "margin of 5% of its larger side, 1000 pixels along that side.\n"
         "Colours: the host's colour codes through the builders' colour table (codes\n"
         "outside it are black); a solid of colour code 10 in its own RGB value.\n"
         "Meanings used for the fields (angles in degrees, counter-clockwise from the\n"
         "x axis):\n"
         "  line           x1,y1 to x2,y2; lines of a polyline are drawn one by one\n"
         "  circle         centre cx,cy, radius cr\n"
         "  arc            centre cx,cy; cr the radius along the major axis; he the\n"
         "                 flatness (minor / major axis); ka the tilt of the major axis;\n"
         "                 from sa counter-clockwise to ea, angles taken in the\n"
         "                 ellipse's own frame; sa = ea draws the whole ellipse\n"
         "  text           from x1,y1 along the direction x2,y2, mh high\n"
         "  point          a dot of 3 pixels' radius\n"
         "  mark           a cross of 10 pixels times |bai| turned by ang; cod not drawn\n"
         "  dimension      its line and its text\n"
         "  block          a square marker at px,py with the block name beside it\n"
         "  solid (sl)     two points: the axis-parallel rectangle they span; three or\n"
         "                 four: the polygon of the corners in order\n"
         "  sc, se         ellipse as for the arc (cr, he, ka), from sa through da degrees\n"
         "                 (0 or a full turn: the whole ellipse); sc filled to the centre,\n"
         "                 se between the arc and its chord\n"
         "  so, sg         as sc, the band between the inner radius ri and cr\n"
         "Exit status: 0, 1 when FILE is missing or unreadable or OUT cannot be\n"
         "written, 2 for bad usage.\n";
}

int RenderMain(const std::vector<std::string>& args) {
  ParsedArgs a;
  int status = 0;
  if (!ParseArgs("render", args, {{"-o", "a file name"}}, 1, RenderHelp, a, status)) return status;
  if (a.files.empty()) return UsageError("render", "expects a FILE");
  TJGdata g;
  // Loaded before OUT is opened, so a FILE that cannot be read leaves OUT untouched.
  if (!LoadDrawing(g, a.files[0], "render")) return 1;
  if (!a.HasValue("-o")) {
    StreamSink out(std::cout);
    WriteSvg(g, out);
    return 0;
  }
  const std::string& out = a.values.at("-o");
  string name;
  if (!PathToText(out, name)) {
    std::cerr << "exchange render: " << ShownBytes(out) << ": the file name is not UTF-8\n";
    return 1;
  }
  // A picture that cannot be written whole leaves no file cut short.
  FileOutput file(name);
  WriteSvg(g, file);
  // WriteSvg returns nothing, so this is where a failed write is noticed.
  if (!file.Commit()) {
    std::cerr << "exchange render: " << ShownBytes(out) << ": " << FailureWords(file.Failure())
              << "\n";
    return 1;
  }
  return 0;
}

}  // namespace cli

}  // namespace jww
