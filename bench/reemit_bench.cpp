// Re-emitting a large drawing: every line alone (S_EntAll) against the lines
// grouped into their polyline blocks (S_EntAllp), on the same store, at two sizes.
// The grouped run should cost about as much as the plain one, and both should
// grow in proportion to the drawing.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <variant>

#include "exchange/JwwEntities.h"
#include "exchange/JwwGaibu.h"
#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace {

constexpr int kLinesPerPolyline = 10;

// A drawing of `lines` segments in polylines of ten, built in memory as a reader
// would leave it: every line of a polyline carries the polyline's number.
std::unique_ptr<TJGdata> MakeDrawing(int lines) {
  auto g = std::make_unique<TJGdata>();
  g->WidF = true;
  g->A_LGrp(1);
  g->A_Lay(2);
  g->A_Col(3, 0);
  g->A_Wid(5);
  for (int i = 0; i < lines; ++i) {
    const double x = (i / kLinesPerPolyline) * 12.5;
    const double y = (i % kLinesPerPolyline) * 0.75;
    g->A_Line(x, y, x + 10.25, y + 0.75);
    g->EntLine[static_cast<std::size_t>(g->EntLineN) - 1].CrvNo = i / kLinesPerPolyline + 1;
  }
  return g;
}

TJGdata& Drawing(int lines) {
  static std::map<int, std::unique_ptr<TJGdata>> cache;
  auto& g = cache[lines];
  if (!g) g = MakeDrawing(lines);
  return *g;
}

void Reemit(benchmark::State& state, bool grouped, bool liveKey = false) {
  // The keyboard is replaced so that the run measures the library, not the display
  // connection; the LiveKey runs and BM_EscapeQuery show what the live queries cost.
  if (liveKey)
    platform::SetEscapeKeySource({});
  else
    platform::SetEscapeKeySource([] { return false; });
  TJGdata& g = Drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    g.StopJwwGaibu();
    g.S_Init();
    state.ResumeTiming();
    if (grouped)
      g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    else
      g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    benchmark::DoNotOptimize(g.t_MemN);
  }
  state.counters["buffer_lines"] = g.t_MemN;
  state.SetItemsProcessed(state.iterations() * state.range(0));
  g.StopJwwGaibu();
  platform::SetEscapeKeySource({});
}

BENCHMARK_CAPTURE(Reemit, EntAll, false)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK_CAPTURE(Reemit, EntAllp, true)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// The same with the live Escape key: S_EntAll asks it once per 100 entities,
// S_EntAllp also once per polyline.
BENCHMARK_CAPTURE(Reemit, EntAllLiveKey, false, true)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reemit, EntAllpLiveKey, true, true)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Walking the drawing order with its records: jww::Entities, which goes by
// position (so a builder may grow the store meanwhile), against the same walk
// over the order's span, which holds pointers into it.
template <bool kByPosition>
void Walk(benchmark::State& state) {
  const TJGdata& g = Drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    const auto add = [&](const Entity& e) {
      if (const auto* l = std::get_if<const TJwwEntLine*>(&e.record)) sum += (*l)->x1;
    };
    if constexpr (kByPosition)
      for (const Entity& e : Entities(g)) add(e);
    else
      for (const TJwwEntNo& n : g.Order()) add(EntityOf(g, n));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Walk<true>)->Name("Walk/Entities")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Walk<false>)->Name("Walk/OrderSpan")->Arg(1000000)->Unit(benchmark::kMillisecond);

// One query of the live Escape key (no display: an immediate false).
void BM_EscapeQuery(benchmark::State& state) {
  platform::SetEscapeKeySource({});
  for (auto _ : state) benchmark::DoNotOptimize(EscapeDown());
}
BENCHMARK(BM_EscapeQuery);

// One query of the desktop itself, without reusing a recent answer: what every
// query of S_EntAllp would cost otherwise.
void BM_EscapeQueryUncached(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::internal::LiveEscapeKeyDown());
}
BENCHMARK(BM_EscapeQueryUncached);

}  // namespace

}  // namespace jww

BENCHMARK_MAIN();
