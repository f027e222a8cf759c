// Helpers shared by the fuzz targets: turning input bytes into UTF-16 text and
// numbers, a scratch directory of the process's own, and the invariants of the
// entity store that hold after any input. A broken invariant aborts, so that the
// fuzzer keeps the input that broke it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "src/exchange/JwwProbe.h"
#include "src/platform/Platform.h"

namespace jww {

namespace fuzzsupport {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::fflush(stderr);
  abort();
}

#define FUZZ_CHECK(cond)                          \
  do {                                            \
    if (!(cond)) ::jww::fuzzsupport::Fail(#cond); \
  } while (0)

// Reads the input front to back; past its end every value is zero.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
  bool empty() const { return n_ == 0; }
  std::uint8_t Byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(Byte()) << (8 * k);
    return static_cast<std::int32_t>(v);
  }
  // A small integer most of the time, so that ranges such as 0..15 and the codes
  // near their limits are met often; any 32-bit value otherwise.
  std::int32_t SmallInt() {
    const std::uint8_t b = Byte();
    if (b < 0xF0) return static_cast<std::int32_t>(b) - 40;
    return Int();
  }
  // A coordinate: small whole numbers, values at the tolerance, or any double
  // (infinities and NaN included).
  double Real() {
    const std::uint8_t b = Byte();
    static constexpr double kEdges[] = {0.0, -0.0, 1e-10, -1e-10, 5e-11, 2e-10, 1e-12, 1e-13,
                                        0.5, 12.5, 1e15,  1e16,   1e-5,  1e300, 9e-11, 0.1};
    if (b < 0x80) return static_cast<double>(static_cast<int>(b) - 64);
    if (b < 0x90) return kEdges[b - 0x80];
    if (b < 0xC0) return static_cast<double>(static_cast<int>(b) - 0xA8) * 0.1;
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(Byte()) << (8 * k);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // A text of up to 31 code units (see Units).
  std::u16string Text() {
    const std::size_t len = Byte() & 31;
    std::u16string s;
    while (s.size() < len && n_ > 0) s.push_back(Unit());
    return s;
  }
  // One UTF-16 code unit: bytes below 0x80 stand for themselves, so that the
  // fuzzer finds the line keys; 0x80 takes the next two bytes as any code unit;
  // higher bytes give a unit in the upper half (surrogates, half-width katakana,
  // full-width forms) with the next byte.
  char16_t Unit() {
    const std::uint8_t b = Byte();
    if (b < 0x80) return b;
    if (b == 0x80) return static_cast<char16_t>(Word());
    return static_cast<char16_t>((b << 8) | Byte());
  }
  // The rest of the input as code units.
  std::u16string Units() {
    std::u16string s;
    while (n_ > 0) s.push_back(Unit());
    return s;
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

// A directory of this process's own under the system's temporary directory,
// removed when the process ends.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/jwwfuzz.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) Fail("cannot make a scratch directory");
    std::string made(buf.data());
    static struct Remover {
      std::string d;
      ~Remover() {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
      }
    } remover{made};
    return made;
  }();
  return dir;
}

inline std::u16string U16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

inline void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot write the input file");
  if (size > 0 && std::fwrite(data, 1, size, f) != size) Fail("short write of the input file");
  std::fclose(f);
}

inline std::string ReadBytes(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, got);
  std::fclose(f);
  return out;
}

// The slots an array of the growth rule has for a count: whole blocks of 1000.
inline std::size_t Slots(Integer count) {
  return count <= 0 ? 0 : static_cast<std::size_t>((count + 999) / 1000) * 1000;
}

// The fifteen counts by kind, index 1 to 15.
inline std::array<Integer, 16> KindCounts(const TJGdata& g) {
  return {0,          g.EntLineN, g.EntCircN, g.EntArcN,  g.EntTextN, g.EntPntN,
          g.EntMarkN, g.EntDimN,  g.EntBlkN,  g.EntSld2N, g.EntSld3N, g.EntSld4N,
          g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN};
}

inline std::array<std::size_t, 16> KindSlots(const TJGdata& g) {
  return {0,
          g.EntLine.size(),
          g.EntCirc.size(),
          g.EntArc.size(),
          g.EntText.size(),
          g.EntPnt.size(),
          g.EntMark.size(),
          g.EntDim.size(),
          g.EntBlk.size(),
          g.EntSld2.size(),
          g.EntSld3.size(),
          g.EntSld4.size(),
          g.EntSldC.size(),
          g.EntSldE.size(),
          g.EntSldO.size(),
          g.EntSldG.size()};
}

inline bool InLayerRange(Integer v) { return v >= 0 && v <= 15; }

// What holds after reading any input: the tables keep their sizes, layer group and
// layer stay within 0..15, the reader is never in a polyline and a dimension at
// once, and the drawing-order list names every record once, in the order added.
inline void CheckState(const TJGdata& g) {
  FUZZ_CHECK(InLayerRange(TJGdataProbe::w_LGrp(g)));
  FUZZ_CHECK(InLayerRange(TJGdataProbe::w_Lay(g)));
  FUZZ_CHECK(!(TJGdataProbe::w_CrvFl(g) && TJGdataProbe::w_DimFl(g)));
  FUZZ_CHECK(TJGdataProbe::w_Mbs(g) >= 0 && TJGdataProbe::w_Mbs(g) <= 8);
  FUZZ_CHECK(g.IPoints.size() == 100);
  FUZZ_CHECK(g.LGrpStat.size() == 16 && g.LGrpName.size() == 16);
  FUZZ_CHECK(g.LayStat.size() == 256 && g.LayName.size() == 256);
  FUZZ_CHECK(InLayerRange(g.CurLGrp) && InLayerRange(g.CurLay));

  const auto counts = KindCounts(g);
  const auto slots = KindSlots(g);
  Integer sum = 0;
  for (int k = 1; k <= 15; ++k) {
    FUZZ_CHECK(counts[k] >= 0);
    FUZZ_CHECK(slots[k] == Slots(counts[k]));
    sum += counts[k];
  }
  FUZZ_CHECK(g.EntN == sum);
  FUZZ_CHECK(g.EntNo.size() == Slots(g.EntN));
  std::array<Integer, 16> seen{};
  for (Integer i = 0; i < g.EntN; ++i) {
    const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(i)];
    FUZZ_CHECK(e.yn >= 1 && e.yn <= 15);
    FUZZ_CHECK(e.no == seen[static_cast<std::size_t>(e.yn)]);
    ++seen[static_cast<std::size_t>(e.yn)];
  }
  for (int k = 1; k <= 15; ++k) FUZZ_CHECK(seen[k] == counts[k]);
}

// Every record the reader stamped carries a layer group and layer within 0..15.
inline void CheckStampedLayers(const TJGdata& g) {
  auto ok = [](const TJwwEntAttr& a) { return InLayerRange(a.LGrp) && InLayerRange(a.Lay); };
  for (Integer i = 0; i < g.EntLineN; ++i) FUZZ_CHECK(ok(g.EntLine[i].att));
  for (Integer i = 0; i < g.EntCircN; ++i) FUZZ_CHECK(ok(g.EntCirc[i].att));
  for (Integer i = 0; i < g.EntTextN; ++i) {
    FUZZ_CHECK(ok(g.EntText[i].att));
    FUZZ_CHECK(g.EntText[i].cc >= 0 && g.EntText[i].cc <= 8);
    FUZZ_CHECK(g.EntText[i].no >= 0 && g.EntText[i].no <= 9);
  }
  for (Integer i = 0; i < g.EntDimN; ++i) {
    FUZZ_CHECK(ok(g.EntDim[i].att) && ok(g.EntDim[i].lin.att) && ok(g.EntDim[i].txt.att));
    FUZZ_CHECK(g.EntDim[i].txt.no == 2 && g.EntDim[i].lin.CrvNo == 0);
  }
  for (Integer i = 0; i < g.EntSld2N; ++i) FUZZ_CHECK(ok(g.EntSld2[i].att));
}

// The lines that writing the command buffer gives: an entry ending in a double
// quote takes the entry after it onto its own line.
inline std::vector<std::u16string> JoinedLines(const TJGdata& g) {
  std::vector<std::u16string> out;
  if (g.t_MemN == 0) {
    out.push_back(u"hq");
    return out;
  }
  for (Integer i = 0; i < g.t_MemN; ++i) {
    std::u16string line = g.t_Mem[static_cast<std::size_t>(i)];
    if (!line.empty() && line.back() == u'"' && i + 1 < g.t_MemN) {
      line += g.t_Mem[static_cast<std::size_t>(++i)];
    }
    out.push_back(std::move(line));
  }
  return out;
}

// A lone surrogate cannot be written in UTF-8; it reads back as U+FFFD.
inline std::u16string WithLoneSurrogatesReplaced(std::u16string s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      s[i] = 0xFFFD;
    }
  }
  return s;
}

// The tests and the fuzz targets never wait on the keyboard.
inline void NoEscapeKey() {
  static const bool once = [] {
    platform::SetEscapeKeySource([] { return false; });
    return true;
  }();
  (void)once;
}

}  // namespace fuzzsupport

}  // namespace jww
