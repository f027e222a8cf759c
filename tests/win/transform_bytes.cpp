// The transforms' output as bytes, built for Linux and for Windows alike so
// that the two can be compared: for each transform of a table, every entity
// of the drawing IN through it (its image's fields in full precision, 17
// significant digits, into the file IMAGES, in binary so that no system adds
// its line ends) and the re-emission through it (S_EntAllp), all of which is
// written as the exchange file OUT.
//
//   transform_bytes IN IMAGES OUT
#include <cstdio>
#include <string>
#include <type_traits>
#include <variant>

#include "exchange/JwwEntities.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwTransform.h"

namespace {

using jww::Transform;

struct Named {
  const char* name;
  Transform t;
};

// Turns off the quarters and the eighths, mirrors in slanted lines, factors
// that are no power of two, and compositions of them: every path through the
// sines, the directions and the measured dimension texts.
const Named kTransforms[] = {
    {"turn 30 about (1, 2)", Transform::Rotation(30, 1, 2)},
    {"turn -123.456", Transform::Rotation(-123.456)},
    {"turn 1e-7", Transform::Rotation(1e-7)},
    {"turn 359.9 about (-5, 7)", Transform::Rotation(359.9, -5, 7)},
    {"mirror in (0, 0)-(3, 1)", Transform::Mirror(0, 0, 3, 1)},
    {"mirror in (1, 1)-(-2, 7.5)", Transform::Mirror(1, 1, -2, 7.5)},
    {"scale 1.7 about (2, 3)", Transform::Scaling(1.7, 2, 3)},
    {"mirror, turn 71, scale 0.3",
     Transform::Mirror(0, 0, 1, 4).Then(Transform::Rotation(71)).Then(Transform::Scaling(0.3))},
};

std::FILE* images = nullptr;

void Print(const char* name, double v) { std::fprintf(images, " %s=%.17g", name, v); }
void Print(const char* name, int v) { std::fprintf(images, " %s=%d", name, v); }
void Print(const char* name, const std::u16string& v) {
  std::fprintf(images, " %s=", name);
  for (const char16_t c : v) std::fprintf(images, "%04X", static_cast<unsigned>(c));
}

// Every field of r, those of the records it holds (a dimension's line and
// text, every record's attributes) in turn.
template <class R>
void PrintFields(const R& r) {
  jww::ForEachField(r, [](const char* name, const auto& field) {
    if constexpr (jww::DescribedRecord<std::remove_cvref_t<decltype(field)>>) {
      PrintFields(field);
    } else {
      Print(name, field);
    }
  });
}

template <class R>
void PrintRecord(const R& r) {
  std::fprintf(images, "%s", jww::RecordFields<R>::kName);
  PrintFields(r);
  std::fprintf(images, "\n");
}

void PrintImages(const TJGdata& jg, const Transform& t) {
  for (const jww::Entity& e : jww::Entities(jg)) {
    std::visit(jww::Overloaded{[&](const auto* record) { PrintRecord(t.Apply(*record)); },
                               [](std::monostate) {}},
               e.record);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: transform_bytes IN IMAGES OUT (names in ASCII)\n");
    return 2;
  }
  const std::string in = argv[1], out = argv[3];
  TJGdata jg;
  if (!jg.OpenTempFile(std::u16string(in.begin(), in.end()))) {
    std::fprintf(stderr, "transform_bytes: %s cannot be read\n", argv[1]);
    return 1;
  }
  images = std::fopen(argv[2], "wb");
  if (!images) {
    std::fprintf(stderr, "transform_bytes: %s cannot be written\n", argv[2]);
    return 1;
  }
  jg.S_Init();
  for (const Named& n : kTransforms) {
    const Transform& t = n.t;
    std::fprintf(images, "# %s: factor=%.17g turn=%.17g mirrors=%d\n", n.name, t.Factor(), t.Turn(),
                t.Mirrors() ? 1 : 0);
    PrintImages(jg, t);
    jww::S_EntAllp(jg, t);
  }
  const bool imagesWritten = std::fclose(images) == 0;
  return jg.SaveTempFile(std::u16string(out.begin(), out.end())) && imagesWritten ? 0 : 1;
}
