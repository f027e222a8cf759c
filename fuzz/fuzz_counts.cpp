// Counts set by hand between operations, as a tool may set the public counts
// to anything: the builders, the reader, the commands and the re-emission that
// follow must never reach outside an array (the sanitizers tell), and every
// entity added lands in the slot its count names.
#include <cstdint>
#include <limits>
#include <new>

#include "src/exchange/EntityKinds.h"
#include "fuzz/FuzzSupport.h"

namespace jww {

using namespace fuzzsupport;

namespace {

// A count a tool might leave: around 0, around the array's end and the edges
// of its blocks, or the extremes of the type. Counts far beyond the array are
// left out: the array would rightly grow to hold them, and the fuzzer would
// spend its memory on that.
Integer HandCount(Input& in, std::size_t slots) {
  const auto n = static_cast<Integer>(slots);
  const std::uint8_t b = in.Byte();
  switch (b % 8) {
    case 0:
      return -1 - (in.Byte() % 8);
    case 1:
      return std::numeric_limits<Integer>::min();
    case 2:
      return std::numeric_limits<Integer>::max();
    case 3:
      return n + (in.Byte() % 5) - 2;
    case 4:
      return 999 + (in.Byte() % 3) + 1000 * (in.Byte() % 3);
    default:
      return in.Byte() * 7;
  }
}

// The count and array of kind k (1 to 15), or the drawing order for 0.
template <class F>
void WithCount(TJGdata& g, int k, F&& f) {
  if (k == 0) {
    f(g.EntN, g.EntNo);
    return;
  }
  entitykinds::With(k, [&](auto kind) { f(kind.Count(g), kind.Array(g)); });
}

// After an entity of kind k was added: it stands at the end of the drawing
// order, in the slot of its kind's count.
void CheckAdded(TJGdata& g, int k) {
  WithCount(g, k, [&](Integer count, const auto& a) {
    FUZZ_CHECK(count >= 1 && static_cast<std::size_t>(count) <= a.size());
    FUZZ_CHECK(g.EntN >= 1 && static_cast<std::size_t>(g.EntN) <= g.EntNo.size());
    const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(g.EntN) - 1];
    FUZZ_CHECK(e.yn == k && e.no == count - 1);
  });
}

}  // namespace

}  // namespace jww

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jww;
  using namespace jww::fuzzsupport;
  NoEscapeKey();
  Input in(data, size);
  TJGdata g;
  g.S_Init();
  for (int step = 0; step < 64 && !in.empty(); ++step) {
    const std::uint8_t op = in.Byte();
    // An entity of a kind added after the counts were set; false when no
    // room was to be had (a count at the largest Integer).
    auto added = [&](int k, auto&& add) {
      const Integer before = g.EntN;
      try {
        add();
      } catch (const std::bad_alloc&) {
        FUZZ_CHECK(g.EntN == before);
        return;
      }
      CheckAdded(g, k);
    };
    switch (op % 12) {
      case 0:
      case 1:
      case 2: {
        const int k = in.Byte() % 16;
        WithCount(g, k, [&](Integer& count, const auto& a) { count = HandCount(in, a.size()); });
        break;
      }
      case 3:
        g.t_MemN = HandCount(in, g.t_Mem.size());
        break;
      case 4:
        added(kLine, [&] { g.A_Line(0, 0, in.Real(), 1); });
        break;
      case 5:
        added(kCircle, [&] { g.A_Circle(1, 2, 3); });
        break;
      case 6:
        added(kText, [&] { g.A_Text(1, 0, 0, 1, 0, u"t"); });
        break;
      case 7:
        added(kDim, [&] { g.A_Dim(0, 0, 5, 0, 0, 1, 1, 0, u""); });
        break;
      case 8:
        added(kSolidO, [&] { g.A_SolidO(0, 0, 5, 1, 0, 0, 360, 2); });
        break;
      case 9:
        // The reader adds through the same rule: a segment and a circle.
        added(kLine, [&] { TJGdataProbe::ReadTempLine(g, u"1 2 3 4"); });
        added(kCircle, [&] { TJGdataProbe::ReadTempLine(g, u"ci 0 0 1"); });
        break;
      case 10: {
        const Integer before = g.t_MemN;
        try {
          g.SendMem(u"line");
        } catch (const std::bad_alloc&) {
          FUZZ_CHECK(g.t_MemN == before);
          break;
        }
        FUZZ_CHECK(g.t_MemN >= 1 && static_cast<std::size_t>(g.t_MemN) <= g.t_Mem.size());
        FUZZ_CHECK(g.t_Mem[static_cast<std::size_t>(g.t_MemN) - 1] == u"line");
        break;
      }
      case 11:
        // What reads every array by its count: re-emission and the spans.
        try {
          g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        } catch (const std::bad_alloc&) {
        }
        for (const TJwwEntLine& l : g.Lines()) FUZZ_CHECK(l.CrvNo >= 0);
        FUZZ_CHECK(g.Commands().size() <= g.t_Mem.size());
        break;
    }
  }
  return 0;
}
