#include "cli/Render.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <vector>

#include "cli/Angles.h"
#include "cli/Args.h"
#include "cli/Common.h"
#include "cli/Paths.h"
#include "exchange/EntityKinds.h"
#include "exchange/JwwInspection.h"
#include "exchange/Slots.h"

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

enum class Shape { Polyline, Polygon, Text, Dot, Mark, Block };

struct Prim {
  Shape shape;
  Integer rgb;
  std::vector<Pt> pts;  // outline, or the anchor as pts[0]
  double angle = 0;     // degrees counter-clockwise (texts, marks)
  double size = 0;      // text height in drawing units; mark factor
  string text;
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

// An arc runs counter-clockwise from sa to ea; equal angles give the whole ellipse.
double ArcSweep(double sa, double ea) {
  double d = std::fmod(ea - sa, 360.0);
  if (d < 0) d += 360.0;
  return d == 0 ? 360.0 : d;
}

// A circular solid's sweep: da degrees from sa; 0 or a full turn or more is whole.
double SolidSweep(double da) { return (da == 0 || std::fabs(da) >= 360.0) ? 360.0 : da; }

bool Finite(const Prim& p) {
  for (const Pt& q : p.pts)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  return std::isfinite(p.angle) && std::isfinite(p.size);
}

class Collector {
 public:
  explicit Collector(TJGdata& g) : g_(g) {}

  std::vector<Prim> prims;

  Integer Colour(Integer code) { return detail::Inspection::ColRGB(g_, code); }
  Integer SolidColour(const TJwwEntAttr& a, Integer rgb) {
    return a.Col == 10 ? rgb : Colour(a.Col);
  }

  void Add(Prim p) {
    if (Finite(p)) prims.push_back(std::move(p));
  }
  void Line(Integer rgb, double x1, double y1, double x2, double y2) {
    Add(Make(Shape::Polyline, rgb, {{x1, y1}, {x2, y2}}));
  }
  void Polygon(Integer rgb, std::vector<Pt> pts) { Add(Make(Shape::Polygon, rgb, std::move(pts))); }
  void Text(const TJwwEntText& t) {
    Prim p = Make(Shape::Text, Colour(t.att.Col), {{t.x1, t.y1}});
    p.angle = (t.x2 == 0 && t.y2 == 0) ? 0 : DirectionDegrees(t.y2, t.x2);
    p.size = t.mh;
    p.text = t.st;
    Add(std::move(p));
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
    Prim p = Make(Shape::Polyline, Colour(e.att.Col), {});
    EllipsePoints(p.pts, {e.cx, e.cy}, e.cr, 1, 0, 0, 360);
    Add(std::move(p));
  }
  void Entity(const TJwwEntArc& e) {
    Prim p = Make(Shape::Polyline, Colour(e.att.Col), {});
    EllipsePoints(p.pts, {e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, ArcSweep(e.sa, e.ea));
    Add(std::move(p));
  }
  void Entity(const TJwwEntText& e) { Text(e); }
  void Entity(const TJwwEntPnt& e) { Add(Make(Shape::Dot, Colour(e.att.Col), {{e.px, e.py}})); }
  void Entity(const TJwwEntMark& e) {
    Prim p = Make(Shape::Mark, Colour(e.att.Col), {{e.px, e.py}});
    p.angle = e.ang;
    p.size = std::fabs(e.bai);
    Add(std::move(p));
  }
  void Entity(const TJwwEntDim& e) {
    Line(Colour(e.lin.att.Col), e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2);
    Text(e.txt);
  }
  void Entity(const TJwwEntBlk& e) {
    Prim p = Make(Shape::Block, Colour(e.att.Col), {{e.px, e.py}});
    p.text = e.nam;
    Add(std::move(p));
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

// The part of the plane the picture shows, y pointing down as in SVG: the
// drawing's extent with a margin of 5% of its larger side, or the sheet when
// nothing is drawn.
struct View {
  double x, y, w, h;
  double scale;  // pixels per drawing unit
};

View Fit(const std::vector<Prim>& prims, const TJGdata& g) {
  Box box;
  for (const Prim& p : prims) {
    if (p.shape == Shape::Text)
      AddTextExtent(box, p);
    else
      for (const Pt& q : p.pts) box.Add(q);
  }
  if (box.Empty()) {
    box.Add({0, 0});
    box.Add({g.ZumenXsize, g.ZumenYsize});
    if (!std::isfinite(box.x1) || !std::isfinite(box.y1)) box = Box{0, 0, 1, 1};
  }
  const double w = box.x1 - box.x0, h = box.y1 - box.y0;
  double span = std::max(w, h);
  if (!(span > 0)) span = 1;
  const double margin = span * 0.05;
  View v{box.x0 - margin, -(box.y1 + margin), w + 2 * margin, h + 2 * margin, 0};
  v.scale = kPicturePixels / std::max(v.w, v.h);
  return v;
}

// The SVG text of the primitives, each as an element of its own.
class SvgWriter {
 public:
  explicit SvgWriter(const View& v) : px_(1 / v.scale) {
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
        s_ += "<polyline fill=\"none\" stroke=\"" + col +
              "\" vector-effect=\"non-scaling-stroke\" points=\"";
        Points(p.pts);
        s_ += "\"/>\n";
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
    }
  }

  std::string Finish() {
    s_ += "</g>\n</svg>\n";
    return std::move(s_);
  }

 private:
  void Points(const std::vector<Pt>& pts) {
    for (std::size_t k = 0; k < pts.size(); ++k) {
      if (k) s_ += ' ';
      Num(s_, pts[k].x);
      s_ += ',';
      Num(s_, -pts[k].y);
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
    const double a = kMarkPixels * px_ * (p.size > 0 ? p.size : 1);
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

  std::string s_;
  double px_;  // one pixel in drawing units
};

}  // namespace

std::string RenderSvg(TJGdata& g) {
  Collector c(g);
  c.Collect();
  SvgWriter svg(Fit(c.prims, g));
  for (const Prim& p : c.prims) svg.Put(p);
  return svg.Finish();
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
  std::string svg = RenderSvg(g);
  if (!a.HasValue("-o")) {
    std::cout << svg;
    return 0;
  }
  const std::string& out = a.values.at("-o");
  std::ofstream f(PathFromUtf8(out), std::ios::binary | std::ios::trunc);
  f << svg;
  f.close();
  if (!f) {
    string name;
    PathToText(out, name);
    std::cerr << "exchange render: " << out << ": " << UnwritableReason(name) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace cli

}  // namespace jww
