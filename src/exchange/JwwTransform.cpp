// Transforms of the plane and their effect on each kind of record.
#include "exchange/JwwTransform.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "src/support/Angles.h"

namespace jww {
namespace {

using angles::DirectionDegrees;
using angles::SinCos;
using angles::SinCosDegrees;

// An angle brought into -180 < a <= 180.
Double Reduced(Double degrees) {
  const Double r = std::remainder(degrees, 360.0);
  return r == -180 ? 180 : r + 0.0;  // + 0.0: a turn of -0 would write "-0" angles
}

// ---- Measured dimension texts -------------------------------------------------

// A text that is a plain decimal number (blanks around it allowed): its value and
// its number of decimals; false for anything else.
bool PlainDecimal(const string& text, Double& value, int& decimals) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == u' ') ++i;
  while (n > i && text[n - 1] == u' ') --n;
  std::string digits;
  int dot = -1;
  for (std::size_t k = i; k < n; ++k) {
    const char16_t c = text[k];
    if (c >= u'0' && c <= u'9') {
      digits.push_back(static_cast<char>(c));
    } else if (c == u'.' && dot < 0) {
      dot = static_cast<int>(digits.size());
      digits.push_back('.');
    } else {
      return false;
    }
  }
  const std::size_t figures = digits.size() - (dot >= 0 ? 1 : 0);
  if (figures == 0 || figures > 17) return false;
  decimals = dot < 0 ? 0 : static_cast<int>(digits.size()) - dot - 1;
  value = std::strtod(digits.c_str(), nullptr);
  return true;
}

// 10 to the power n for 0 <= n <= 17, exact (each power up to 10^22 is a double),
// where the systems' pow may differ in the last bit.
Double PowerOfTen(int n) {
  Double p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// length rounded to the given decimals (halves away from zero) and written with
// exactly that many; RealToText's form when the digits would not fit.
string FixedDecimals(Double length, int decimals) {
  const Double scaled = std::round(length * PowerOfTen(decimals));
  if (!(scaled >= 0 && scaled < 1e15)) return RealToText(length);
  std::string digits = std::to_string(static_cast<long long>(scaled));
  if (decimals > 0) {
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  return string(digits.begin(), digits.end());
}

// The new text of a dimension whose line went from `before` to `after` long: the
// new length when the text was the measured one, else the text unchanged.
string Remeasured(const string& text, Double before, Double after) {
  Double value;
  int decimals;
  if (!PlainDecimal(text, value, decimals)) return text;
  const Double halfUnit = 0.5 / PowerOfTen(decimals);
  if (std::fabs(value - before) > halfUnit * (1 + 1e-9) + 1e-12 * before) return text;
  return FixedDecimals(after, decimals);
}

// The length of a text's baseline under TextBox's rule.
Double TextRunLength(const TJwwEntText& t) {
  Double widths = 0;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < t.st.size(); ++i, ++characters) {
    const char16_t c = t.st[i];
    if (SurrogateKind(c) == 1 && i + 1 < t.st.size() && SurrogateKind(t.st[i + 1]) == 2) ++i;
    widths += IsHalfWidth(string(1, c)) ? t.mw / 2 : t.mw;
  }
  if (characters == 0) return 0;
  return widths + t.md * static_cast<Double>(characters - 1);
}

// A mirrored text reads left to right: along a direction that points right, or
// straight up.
bool ReadsLeftToRight(Double x, Double y) { return x > 0 || (x == 0 && y > 0); }

}  // namespace

TextCorners TextBox(const TJwwEntText& text) {
  // The unit direction from operations rounded exactly (no hypot, whose last
  // digit differs between systems), scaled first so no square overflows.
  const Double big = std::fmax(std::fabs(text.x2), std::fabs(text.y2));
  Double ux = 1, uy = 0;
  if (big > 0) {
    const Double a = text.x2 / big, b = text.y2 / big, norm = std::sqrt(a * a + b * b);
    ux = a / norm, uy = b / norm;
  }
  const Double length = TextRunLength(text);
  const Double ax = ux * length, ay = uy * length;     // along the baseline
  const Double hx = -uy * text.mh, hy = ux * text.mh;  // up from it
  return {text.x1,           text.y1,           text.x1 + ax, text.y1 + ay,
          text.x1 + ax + hx, text.y1 + ay + hy, text.x1 + hx, text.y1 + hy};
}

// ---- The transform itself ---------------------------------------------------------

Transform::Transform() = default;

Transform::Transform(Double s, Double turn, Boolean mirror, Double bx, Double by)
    : s_(s), turn_(Reduced(turn)), mirror_(mirror), bx_(bx), by_(by) {
  const SinCos t = SinCosDegrees(turn_);
  cos_ = t.cos;
  sin_ = t.sin;
}

Transform Transform::Translation(Double dx, Double dy) { return {1, 0, false, dx, dy}; }

Transform Transform::Rotation(Double degrees, Double cx, Double cy) {
  return Translation(-cx, -cy).Then({1, degrees, false, cx, cy});
}

Transform Transform::Scaling(Double factor, Double cx, Double cy) {
  return Translation(-cx, -cy).Then({std::fabs(factor), factor < 0 ? 180.0 : 0.0, false, cx, cy});
}

Transform Transform::Mirror(Double x1, Double y1, Double x2, Double y2) {
  const Double dx = x2 - x1, dy = y2 - y1;
  if (BelowTolerance(dx) && BelowTolerance(dy)) return {};
  // The reflection in a line at angle phi through the origin is R(2 phi) F.
  return Translation(-x1, -y1).Then({1, 2 * DirectionDegrees(dx, dy), true, x1, y1});
}

Transform Transform::Then(const Transform& next) const {
  // next(this(p)) = s2 Q2 (s1 Q1 p + b1) + b2; F R(a) = R(-a) F.
  Double bx = bx_, by = by_;
  next.Point(bx, by);
  return {s_ * next.s_, next.turn_ + (next.mirror_ ? -turn_ : turn_), mirror_ != next.mirror_, bx,
          by};
}

Transform Transform::Inverse() const {
  // A reflection is its own inverse; a turn's inverse turns back.
  Transform linear{1 / s_, mirror_ ? turn_ : -turn_, mirror_, 0, 0};
  Double bx = -bx_, by = -by_;
  linear.Point(bx, by);
  linear.bx_ = bx;
  linear.by_ = by;
  return linear;
}

Boolean Transform::KeepsAxes() const { return sin_ == 0 || cos_ == 0; }

void Transform::Direction(Double& x, Double& y) const {
  const Double fy = mirror_ ? -y : y;
  const Double nx = cos_ * x - sin_ * fy;
  y = sin_ * x + cos_ * fy;
  x = nx;
}

void Transform::Point(Double& x, Double& y) const {
  Direction(x, y);
  x = s_ * x + bx_;
  y = s_ * y + by_;
}

Double Transform::Angle(Double degrees) const {
  return mirror_ ? turn_ - degrees : degrees + turn_;
}

// ---- Records ------------------------------------------------------------------------

namespace {
// A copy of e with each of its points, named by their x and y fields, moved.
template <class T>
using Corner = std::pair<Double T::*, Double T::*>;
template <class T, std::size_t N>
T Moved(const Transform& t, T r, const Corner<T> (&points)[N]) {
  for (const auto& [x, y] : points) t.Point(r.*x, r.*y);
  return r;
}
}  // namespace

TJwwEntLine Transform::Apply(const TJwwEntLine& e) const {
  using T = TJwwEntLine;
  return Moved<T>(*this, e, {{&T::x1, &T::y1}, {&T::x2, &T::y2}});
}

TJwwEntCircle Transform::Apply(const TJwwEntCircle& e) const {
  TJwwEntCircle r = e;
  Point(r.cx, r.cy);
  r.cr *= s_;
  return r;
}

TJwwEntArc Transform::Apply(const TJwwEntArc& e) const {
  TJwwEntArc r = e;
  Point(r.cx, r.cy);
  r.cr *= s_;
  r.ka = Angle(e.ka);
  // In the ellipse's own frame a mirror runs the parameter backwards.
  if (mirror_) {
    r.sa = -e.ea;
    r.ea = -e.sa;
  }
  return r;
}

TJwwEntText Transform::Apply(const TJwwEntText& e) const {
  TJwwEntText r = e;
  Direction(r.x2, r.y2);
  if (!mirror_) {
    Point(r.x1, r.y1);
  } else {
    // The image of the box is the box of the image: the text starts at the
    // image corner from which its right-handed reading covers it.
    const TextCorners box = TextBox(e);
    if (ReadsLeftToRight(r.x2, r.y2)) {
      r.x1 = box.x4, r.y1 = box.y4;
    } else {
      r.x1 = box.x2, r.y1 = box.y2;
      r.x2 = -r.x2;
      r.y2 = -r.y2;
    }
    Point(r.x1, r.y1);
  }
  if (s_ != 1) {
    r.mw *= s_;
    r.mh *= s_;
    r.md *= s_;
    if (r.cn >= 1 && r.cn <= 10) r.cn = 0;  // a type's size is the drawing's, not the text's
  }
  return r;
}

TJwwEntPnt Transform::Apply(const TJwwEntPnt& e) const {
  using T = TJwwEntPnt;
  return Moved<T>(*this, e, {{&T::px, &T::py}});
}

TJwwEntMark Transform::Apply(const TJwwEntMark& e) const {
  TJwwEntMark r = e;
  Point(r.px, r.py);
  r.bai *= s_;
  r.ang = Angle(e.ang);
  return r;
}

TJwwEntDim Transform::Apply(const TJwwEntDim& e) const {
  TJwwEntDim r = e;
  r.lin = Apply(e.lin);
  r.txt = Apply(e.txt);
  r.txt.st = Remeasured(e.txt.st, PointDistance(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2),
                        PointDistance(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2));
  return r;
}

TJwwEntBlk Transform::Apply(const TJwwEntBlk& e) const {
  using T = TJwwEntBlk;
  return Moved<T>(*this, e, {{&T::px, &T::py}});
}

TJwwEntSld2 Transform::Apply(const TJwwEntSld2& e) const {
  using T = TJwwEntSld2;
  return Moved<T>(*this, e, {{&T::x1, &T::y1}, {&T::x2, &T::y2}});
}

TJwwEntSld4 Transform::Corners(const TJwwEntSld2& e) const {
  return Apply(TJwwEntSld4{e.att, e.Color, e.x1, e.y1, e.x2, e.y1, e.x2, e.y2, e.x1, e.y2});
}

TJwwEntSld3 Transform::Apply(const TJwwEntSld3& e) const {
  using T = TJwwEntSld3;
  return Moved<T>(*this, e, {{&T::x1, &T::y1}, {&T::x2, &T::y2}, {&T::x3, &T::y3}});
}

TJwwEntSld4 Transform::Apply(const TJwwEntSld4& e) const {
  using T = TJwwEntSld4;
  return Moved<T>(*this, e,
                  {{&T::x1, &T::y1}, {&T::x2, &T::y2}, {&T::x3, &T::y3}, {&T::x4, &T::y4}});
}

namespace {
// Circular solids: centre, radius, tilt, and a sweep from sa through da that a
// mirror runs backwards, so that it starts where it ended.
template <class T>
T CircularSolid(const Transform& t, const T& e) {
  T r = e;
  t.Point(r.cx, r.cy);
  r.cr *= t.Factor();
  r.ka = t.Angle(e.ka);
  if (t.Mirrors()) r.sa = -(e.sa + e.da);
  return r;
}
}  // namespace

TJwwEntSldC Transform::Apply(const TJwwEntSldC& e) const { return CircularSolid(*this, e); }

TJwwEntSldD Transform::Apply(const TJwwEntSldD& e) const {
  TJwwEntSldD r = CircularSolid(*this, e);
  r.ri *= s_;
  return r;
}

}  // namespace jww
