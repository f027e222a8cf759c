#include "cli/Render.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <vector>

#include "cli/Angles.h"
#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "cli/Paths.h"
#include "src/exchange/EntityKinds.h"
#include "src/exchange/JwwProgramAccess.h"
#include "src/exchange/Slots.h"

namespace jww {

namespace cli {

namespace {

constexpr double kPicturePixels = 1000;  // the longer side of the picture
constexpr double kStrokePixels = 2;
constexpr double kPointPixels = 3;   // radius of a point
constexpr double kMarkPixels = 5;    // half the arm of a mark's cross, times |bai|
constexpr double kBlockPixels = 5;   // half the side of a block insertion's square
constexpr double kLabelPixels = 12;  // text size of a block name, and of a text without height
constexpr double kArcStepDegrees = 2;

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

Prim Make(Shape shape, Integer rgb, std::vector<Pt> pts) {
  Prim p;
  p.shape = shape;
  p.rgb = rgb;
  p.pts = std::move(pts);
  return p;
}

Pt Rotate(Pt p, double deg) {
  const SinCos t = SinCosDegrees(deg);
  return {p.x * t.cos - p.y * t.sin, p.x * t.sin + p.y * t.cos};
}

// Points of an elliptic arc: centre c, radius r along the major axis, r * flat
// along the minor one, the major axis turned by tilt; from angle start through
// sweep degrees counter-clockwise (angles in the ellipse's own frame).
void EllipsePoints(std::vector<Pt>& out, Pt c, double r, double flat, double tilt, double start,
                   double sweep) {
  int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / kArcStepDegrees)));
  for (int k = 0; k <= steps; ++k) {
    const SinCos t = SinCosDegrees(start + sweep * k / steps);
    Pt p = Rotate({r * t.cos, r * flat * t.sin}, tilt);
    out.push_back({c.x + p.x, c.y + p.y});
  }
}

// An arc runs counter-clockwise from sa to ea; equal angles give the whole
// ellipse. Each angle is brought within a turn first, so that far-apart finite
// angles never make an infinite difference.
double ArcSweep(double sa, double ea) {
  double d = std::fmod(std::fmod(ea, 360.0) - std::fmod(sa, 360.0), 360.0);
  if (d < 0) d += 360.0;
  return d == 0 ? 360.0 : d;
}

// A circular solid's sweep: da degrees from sa; 0 or a full turn or more is whole.
double SolidSweep(double da) { return (da == 0 || std::fabs(da) >= 360.0) ? 360.0 : da; }

bool Finite(const Prim& p) {
  for (const Pt& q : p.pts)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  return std::isfinite(p.angle) && std::isfinite(p.size) && std::isfinite(p.size * p.flat) &&
         std::isfinite(p.start) && std::isfinite(p.sweep);
}

// The point of an ellipse primitive at angle t of its own frame.
Pt EllipseAt(const Prim& p, double t) {
  const SinCos a = SinCosDegrees(t);
  const Pt q = Rotate({p.size * a.cos, p.size * p.flat * a.sin}, p.angle);
  return {p.pts[0].x + q.x, p.pts[0].y + q.y};
}

// Whether angle t lies on the part of an ellipse from start through sweep.
bool InSweep(double t, double start, double sweep) {
  double d = std::fmod(std::fmod(t, 360.0) - std::fmod(start, 360.0), 360.0);
  if (d < 0) d += 360.0;
  return d <= sweep;
}

// Each primitive of the drawing's entities, in drawing order, handed to a
// visitor one at a time: a picture costs no list of them.
class Collector {
 public:
  Collector(TJGdata& g, std::function<void(const Prim&)> visit) : g_(g), visit_(std::move(visit)) {}

  Integer Colour(Integer code) { return detail::ProgramAccess::ColRGB(g_, code); }
  Integer SolidColour(const TJwwEntAttr& a, Integer rgb) {
    return a.Col == 10 ? rgb : Colour(a.Col);
  }

  void Add(const Prim& p) {
    if (Finite(p)) visit_(p);
  }
  void Line(Integer rgb, double x1, double y1, double x2, double y2) {
    Add(Make(Shape::Polyline, rgb, {{x1, y1}, {x2, y2}}));
  }
  void Polygon(Integer rgb, std::vector<Pt> pts) { Add(Make(Shape::Polygon, rgb, std::move(pts))); }
  void Ellipse(Integer rgb, Pt c, double r, double flat, double tilt, double start, double sweep) {
    Prim p = Make(Shape::Ellipse, rgb, {c});
    p.size = r, p.flat = flat, p.angle = tilt, p.start = start, p.sweep = sweep;
    Add(p);
  }
  void Text(const TJwwEntText& t) {
    Prim p = Make(Shape::Text, Colour(t.att.Col), {{t.x1, t.y1}});
    p.angle = (t.x2 == 0 && t.y2 == 0) ? 0 : DirectionDegrees(t.y2, t.x2);
    p.size = t.mh;
    p.text = t.st;
    Add(p);
  }

  void Collect() {
    for (std::size_t i = 0; i < slots::InUse(g_.EntNo, g_.EntN); ++i) {
      const TJwwEntNo& e = g_.EntNo[i];
      entitykinds::With(e.yn, [&](auto k) {
        if (const auto* r = slots::At(k.Array(g_), k.Count(g_), e.no)) Entity(k, *r);
      });
    }
  }

 private:
  template <class K, class T>
  void Entity(K, const T& e) {
    Entity(e);
  }
  void Entity(const TJwwEntLine& e) { Line(Colour(e.att.Col), e.x1, e.y1, e.x2, e.y2); }
  void Entity(const TJwwEntCircle& e) {
    Ellipse(Colour(e.att.Col), {e.cx, e.cy}, e.cr, 1, 0, 0, 360);
  }
  void Entity(const TJwwEntArc& e) {
    Ellipse(Colour(e.att.Col), {e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, ArcSweep(e.sa, e.ea));
  }
  void Entity(const TJwwEntText& e) { Text(e); }
  void Entity(const TJwwEntPnt& e) { Add(Make(Shape::Dot, Colour(e.att.Col), {{e.px, e.py}})); }
  void Entity(const TJwwEntMark& e) {
    Prim p = Make(Shape::Mark, Colour(e.att.Col), {{e.px, e.py}});
    p.angle = e.ang;
    p.size = std::fabs(e.bai);
    Add(p);
  }
  void Entity(const TJwwEntDim& e) {
    Line(Colour(e.lin.att.Col), e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2);
    Text(e.txt);
  }
  void Entity(const TJwwEntBlk& e) {
    Prim p = Make(Shape::Block, Colour(e.att.Col), {{e.px, e.py}});
    p.text = e.nam;
    Add(p);
  }
  void Entity(const TJwwEntSld2& e) {
    Polygon(SolidColour(e.att, e.Color), {{e.x1, e.y1}, {e.x2, e.y1}, {e.x2, e.y2}, {e.x1, e.y2}});
  }
  void Entity(const TJwwEntSld3& e) {
    Polygon(SolidColour(e.att, e.Color), {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}});
  }
  void Entity(const TJwwEntSld4& e) {
    Polygon(SolidColour(e.att, e.Color), {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}});
  }
  template <class K>
  void Entity(K, const TJwwEntSldC& e) {  // kinds 12 and 13 share the record
    Sector(e, K::kKind == kSolidC);
  }
  void Entity(const TJwwEntSldD& e) { Ring(e); }

  // Kind 12 fills the sector to the centre, kind 13 the part cut off by the chord.
  void Sector(const TJwwEntSldC& e, bool toCentre) {
    std::vector<Pt> pts;
    double sweep = SolidSweep(e.da);
    EllipsePoints(pts, {e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, sweep);
    if (toCentre && sweep != 360.0) pts.push_back({e.cx, e.cy});
    Polygon(SolidColour(e.att, e.Color), std::move(pts));
  }

  // Kinds 14 and 15: the band between the inner radius and the outer one.
  void Ring(const TJwwEntSldD& e) {
    std::vector<Pt> outer, inner;
    double sweep = SolidSweep(e.da);
    EllipsePoints(outer, {e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, sweep);
    EllipsePoints(inner, {e.cx, e.cy}, e.ri, e.he, e.ka, e.sa, sweep);
    outer.insert(outer.end(), inner.rbegin(), inner.rend());
    Polygon(SolidColour(e.att, e.Color), std::move(outer));
  }

  TJGdata& g_;
  std::function<void(const Prim&)> visit_;
};

void Num(std::string& out, double v) {
  if (v == 0) v = 0;  // no "-0" in the picture
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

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
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      clean += c;
      clean += s[++i];
    } else if (high || low || (c < 0x20 && c != u'\t') || c == 0xFFFE || c == 0xFFFF) {
      clean += u'\uFFFD';
    } else {
      clean += c;
    }
  }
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

struct Box {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void Add(Pt p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;  // an extent beyond the doubles
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  bool Empty() const { return x0 > x1; }
};

// The extent of a text: its baseline along the direction, one height across.
void AddTextExtent(Box& box, const Prim& p) {
  double h = p.size > 0 ? p.size : 0;
  double len = h * static_cast<double>(std::max<std::size_t>(p.text.size(), 1));
  Pt a = p.pts[0];
  Pt d = Rotate({len, 0}, p.angle), n = Rotate({0, h}, p.angle);
  box.Add(a);
  box.Add({a.x + d.x, a.y + d.y});
  box.Add({a.x + n.x, a.y + n.y});
  box.Add({a.x + d.x + n.x, a.y + d.y + n.y});
}

// The extent of an elliptic arc: the ends of the part drawn, and the points
// where the ellipse turns in x or in y that lie on that part.
void AddEllipseExtent(Box& box, const Prim& p) {
  const double a = p.size, b = p.size * p.flat;
  const SinCos tilt = SinCosDegrees(p.angle);
  const double turnX = DirectionDegrees(-b * tilt.sin, a * tilt.cos);
  const double turnY = DirectionDegrees(b * tilt.cos, a * tilt.sin);
  for (const double t : {turnX, turnX + 180, turnY, turnY + 180})
    if (InSweep(t, p.start, p.sweep)) box.Add(EllipseAt(p, t));
  box.Add(EllipseAt(p, p.start));
  box.Add(EllipseAt(p, p.start + p.sweep));
}

void AddExtent(Box& box, const Prim& p) {
  if (p.shape == Shape::Text) {
    AddTextExtent(box, p);
  } else if (p.shape == Shape::Ellipse) {
    AddEllipseExtent(box, p);
  } else {
    for (const Pt& q : p.pts) box.Add(q);
  }
}

// The part of the plane the picture shows, y pointing down as in SVG: the
// drawing's extent with a margin of 5% of its larger side, or the sheet when
// nothing is drawn.
struct View {
  double x, y, w, h;
  double scale;  // pixels per drawing unit
};

// A drawing smaller than this is shown as if it were this size: the scale
// stays a finite number.
constexpr double kLeastSpan = 1e-290;

// An extent beyond the largest double is taken as the largest, so that the
// picture's numbers stay finite whatever the drawing's size.
double WithinDoubles(double v) {
  constexpr double kMost = std::numeric_limits<double>::max();
  return std::clamp(v, -kMost, kMost);
}

View Fit(Box box, const TJGdata& g) {
  if (box.Empty()) {
    if (std::isfinite(g.ZumenXsize) && std::isfinite(g.ZumenYsize)) {
      box.Add({0, 0});
      box.Add({g.ZumenXsize, g.ZumenYsize});
    } else {
      box = Box{0, 0, 1, 1};
    }
  }
  const double w = WithinDoubles(box.x1 - box.x0), h = WithinDoubles(box.y1 - box.y0);
  double span = std::max(w, h);
  if (!(span > 0)) span = 1;
  span = std::max(span, kLeastSpan);
  const double margin = span * 0.05;
  View v{WithinDoubles(box.x0 - margin), WithinDoubles(-(box.y1 + margin)),
         WithinDoubles(w + 2 * margin), WithinDoubles(h + 2 * margin), 0};
  v.scale = kPicturePixels / std::max(v.w, v.h);
  return v;
}

// The SVG text of the primitives, each as an element of its own, handed to the
// sink in parts as it is made.
class SvgWriter {
 public:
  SvgWriter(const View& v, TextSink& sink) : buf_(sink), s_(buf_.text()), px_(1 / v.scale) {
    s_ += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    Attr("width", std::round(v.w * v.scale));
    Attr("height", std::max(1.0, std::round(v.h * v.scale)));
    s_ += " viewBox=\"";
    Num(s_, v.x);
    s_ += ' ';
    Num(s_, v.y);
    s_ += ' ';
    Num(s_, v.w);
    s_ += ' ';
    Num(s_, v.h);
    s_ += "\">\n<rect";
    Rect(v.x, v.y, v.w, v.h);
    s_ += " fill=\"#ffffff\"/>\n<g";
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
    if (a == 0 || b == 0) {
      std::vector<Pt> pts;
      EllipsePoints(pts, p.pts[0], p.size, p.flat, p.angle, p.start, p.sweep);
      Polyline(pts, col);
    } else if (std::fabs(p.flat) == 1 && p.sweep == 360) {
      s_ += "<circle fill=\"none\" stroke=\"" + col + "\" vector-effect=\"non-scaling-stroke\"";
      Attr("cx", p.pts[0].x);
      Attr("cy", -p.pts[0].y);
      Attr("r", std::fabs(a));
      s_ += "/>\n";
    } else {
      s_ += "<path fill=\"none\" stroke=\"" + col + "\" vector-effect=\"non-scaling-stroke\" d=\"M";
      Point(EllipseAt(p, p.start));
      if (p.sweep == 360) {  // the whole ellipse: two halves, as one arc cannot close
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
    Num(s_, -std::fmod(p.angle, 360.0));
    s_ += large ? " 1 " : " 0 ";
    s_ += (a > 0) == (b > 0) ? "0 " : "1 ";
    Point(EllipseAt(p, t));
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
    const double a = WithinDoubles(kMarkPixels * px_ * (p.size > 0 ? p.size : 1));
    s_ += "<path fill=\"none\" stroke=\"" + col + "\" vector-effect=\"non-scaling-stroke\" ";
    Place(p.pts[0], p.angle);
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
    Place(p.pts[0], 0);
    s_ += "><rect fill=\"none\" stroke=\"" + col + "\" vector-effect=\"non-scaling-stroke\"";
    Rect(-a, -a, 2 * a, 2 * a);
    s_ += "/><text fill=\"" + col + "\"";
    Attr("font-size", kLabelPixels * px_);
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

  PartBuffer buf_;
  std::string& s_;  // the buffer's text
  double px_;       // one pixel in drawing units
};

}  // namespace

void WriteSvg(std::span<TJGdata* const> drawings, TextSink& out) {
  // Two passes over the entities, the first for the extent: nothing of the
  // picture is held but a part of its text.
  Box box;
  for (TJGdata* g : drawings) Collector(*g, [&](const Prim& p) { AddExtent(box, p); }).Collect();
  SvgWriter svg(Fit(box, *drawings.front()), out);
  for (TJGdata* g : drawings) Collector(*g, [&](const Prim& p) { svg.Put(p); }).Collect();
  svg.Finish();
}

void WriteSvg(TJGdata& g, TextSink& out) {
  TJGdata* const one[] = {&g};
  WriteSvg(one, out);
}

std::string RenderSvg(TJGdata& g) {
  StringSink whole;
  WriteSvg(g, whole);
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
  if (!file.Commit()) {
    std::cerr << "exchange render: " << ShownBytes(out) << ": " << UnwritableReason(name) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace cli

}  // namespace jww
