// Polyline, point, mark, circle and arc commands, and the solid fill commands.
// None of them keeps state apart from the polyline buffer; degenerate input is
// dropped.
#include <algorithm>

#include "src/exchange/CommandLine.h"
#include "src/exchange/GeometryRules.h"
#include "exchange/JwwGaibu.h"
#include "src/exchange/LineForms.h"
#include "support/MyFunc.h"

namespace jww {

namespace {

// The fixed text of a keyed geometry line: the key and its separating blank.
cmdline::Line Keyed(std::u16string_view key) { return std::move(cmdline::Line(key).Fixed(u" ")); }

}  // namespace

// Writes the opening line straight to the command buffer and records nowhere that a polyline is
// open, so the caller must pair it with S_PLineEnd.
void TJGdata::S_PLineStart() { cmdline::Append(*this, lineforms::kPolylineOpen); }

void TJGdata::S_PLineEnd() { cmdline::Append(*this, lineforms::kBlockClose); }

// Needed between two polylines: S_PLine leaves the buffer as it was, so without a reset the next
// polyline would start with the segments of the last.
void TJGdata::S_PLineReset() {
  t_PLine.clear();
  t_PLineN = 0;
}

// The count is taken afresh from the buffer's size, so a t_PLineN changed elsewhere is put right
// by the next segment added.
void TJGdata::S_PLineSet(Double px1, Double py1, Double px2, Double py2) {
  t_PLine.push_back(TJwwPLine{px1, py1, px2, py2});
  t_PLineN = static_cast<Integer>(t_PLine.size());
}

void TJGdata::S_PLine() {
  // Bounds the count by what the buffer holds: with 3 segments stored, a count of 5 gives 3 and a
  // count of -1 gives 0, so the loop below cannot index past the end.
  const auto n = static_cast<std::size_t>(
      std::clamp<Integer>(t_PLineN, 0, static_cast<Integer>(t_PLine.size())));
  if (n == 0) return;
  // A single segment goes out as an ordinary line, without the opening and closing lines around
  // it.
  if (n == 1) {
    S_Line(t_PLine[0].x1, t_PLine[0].y1, t_PLine[0].x2, t_PLine[0].y2);
    return;
  }
  S_PLineStart();
  // S_Line drops non-finite and zero-length segments itself, so the block may hold fewer than n
  // lines, or none.
  for (std::size_t i = 0; i < n; ++i)
    S_Line(t_PLine[i].x1, t_PLine[i].y1, t_PLine[i].x2, t_PLine[i].y2);
  S_PLineEnd();
}

void TJGdata::S_Ten(Double x, Double y) {
  // One NaN or infinite value drops the whole command silently; the caller gets no result to test.
  if (!geometry::AllFinite({x, y})) return;
  cmdline::Append(*this, Keyed(lineforms::kPointKey).Reals({x, y}));
}

void TJGdata::S_Mark(Double x, Double y, Double bai, Double ang, Integer cod) {
  if (!geometry::AllFinite({x, y, bai, ang})) return;
  // Shares its key with S_Ten; the three further values set a mark apart from a plain point.
  cmdline::Append(*this, Keyed(lineforms::kPointKey)
                             .Reals({x, y, geometry::MarkFactor(bai), ang})
                             .Int(geometry::MarkCode(cod))
                             );
}

void TJGdata::S_Circle(Double x, Double y, Double r) {
  if (!geometry::AllFinite({x, y, r}) || geometry::RadiusRefused(r)) return;
  cmdline::Append(*this, Keyed(lineforms::kCircleKey).Reals({x, y, r}));
}

// Shares its key with S_Circle, seven values against three. The two angles come before h and ka
// here, whereas the S_SolidC family writes h and ka first.
void TJGdata::S_Arc(Double x, Double y, Double r, Double sa, Double ea, Double h, Double ka) {
  if (!geometry::AllFinite({x, y, r, sa, ea, h, ka})) return;
  if (geometry::RadiusRefused(r) || NearZero(h)) return;
  cmdline::Append(*this, Keyed(lineforms::kCircleKey).Reals({x, y, r, sa, ea, h, ka}));
}

void TJGdata::S_Solid2(Double x1, Double y1, Double x2, Double y2) {
  if (!geometry::AllFinite({x1, y1, x2, y2})) return;
  if (PointsCoincide(x1, y1, x2, y2)) return;
  cmdline::Append(*this, Keyed(lineforms::kSolidKey).Reals({x1, y1, x2, y2}));
}

void TJGdata::S_Solid3(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3) {
  if (!geometry::AllFinite({x1, y1, x2, y2, x3, y3})) return;
  if (geometry::Solid3Refused(x1, y1, x2, y2, x3, y3)) return;
  cmdline::Append(*this, Keyed(lineforms::kSolidKey).Reals({x1, y1, x2, y2, x3, y3}));
}

void TJGdata::S_Solid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3, Double x4,
                       Double y4) {
  if (!geometry::AllFinite({x1, y1, x2, y2, x3, y3, x4, y4})) return;
  const geometry::Corners c = geometry::Solid4Corners(x1, y1, x2, y2, x3, y3, x4, y4);
  // Four points that reduce to three corners go through S_Solid3 and its own checks; a count other
  // than 3 or 4 writes nothing.
  if (c.n == 3) S_Solid3(c.xy[0], c.xy[1], c.xy[2], c.xy[3], c.xy[4], c.xy[5]);
  if (c.n == 4)
    cmdline::Append(*this, Keyed(lineforms::kSolidKey).Reals({x1, y1, x2, y2, x3, y3, x4, y4}));
}

void TJGdata::S_SolidC(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                       Integer cod) {
  if (!geometry::AllFinite({x, y, r, h, ka, sa, da})) return;
  if (geometry::RadiusRefused(r) || NearZero(h)) return;
  // A code that is not allowed drops the command, unlike S_Mark, which writes whatever code
  // MarkCode returns.
  if (!geometry::SolidCCodeAllowed(cod)) return;
  cmdline::Append(*this,
                  Keyed(lineforms::kSolidCKey).Reals({x, y, r, h, ka, sa, da}).Int(cod));
}

// Differs from S_SolidC in its key and in the rule for cod; the values and their order are the
// same.
void TJGdata::S_SolidD(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                       Integer cod) {
  if (!geometry::AllFinite({x, y, r, h, ka, sa, da})) return;
  if (geometry::RadiusRefused(r) || NearZero(h)) return;
  if (!geometry::SolidECodeAllowed(cod)) return;
  cmdline::Append(*this,
                  Keyed(lineforms::kSolidEKey).Reals({x, y, r, h, ka, sa, da}).Int(cod));
}

void TJGdata::S_SolidO(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                       Double ri) {
  if (!geometry::AllFinite({x, y, r, h, ka, sa, da, ri})) return;
  // The inner radius is judged against the outer one, and only after both are known to be finite.
  if (geometry::RadiusRefused(r) || geometry::InnerRadiusRefused(r, ri) || NearZero(h)) return;
  cmdline::Append(*this, Keyed(lineforms::kSolidOKey).Reals({x, y, r, h, ka, sa, da, ri}));
}

// Same checks and value order as S_SolidO, so a change to one usually belongs in both; only the
// key differs.
void TJGdata::S_SolidG(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                       Double ri) {
  if (!geometry::AllFinite({x, y, r, h, ka, sa, da, ri})) return;
  if (geometry::RadiusRefused(r) || geometry::InnerRadiusRefused(r, ri) || NearZero(h)) return;
  cmdline::Append(*this, Keyed(lineforms::kSolidGKey).Reals({x, y, r, h, ka, sa, da, ri}));
}

}  // namespace jww
