// The hot routines of reading and writing a drawing, each beside the standard
// routine it is measured against: StrToRealZ against std::from_chars on the same
// numbers, RealToText against std::to_chars on the same values, and cutting one
// line into tokens.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "src/exchange/Tokenizer.h"
#include "support/MyFunc.h"

namespace jww {

namespace {

// Coordinates as drawings hold them: millimetres with up to three decimals, a
// few whole numbers and long fractions among them.
std::vector<double> Values() {
  std::mt19937_64 r(12345);
  std::vector<double> v;
  for (int i = 0; i < 4096; ++i) {
    // The double a file's text such as "-123.456" reads as.
    const long thousandths = static_cast<long>(r() % 2000000) - 1000000;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.3f", static_cast<double>(thousandths) / 1000);
    double mm = 0;
    std::from_chars(text, text + n, mm);
    switch (i % 8) {
      case 0:
        v.push_back(static_cast<double>(static_cast<long>(mm)));
        break;
      case 1:
        v.push_back(mm / 7.0);  // 15 or more significant digits
        break;
      default:
        v.push_back(mm);
    }
  }
  return v;
}

// The same numbers as the exchange file writes them.
std::vector<std::string> Texts() {
  std::vector<std::string> t;
  for (double x : Values()) {
    const string s = RealToText(x);
    t.emplace_back(s.begin(), s.end());
  }
  return t;
}

std::vector<string> Wide(const std::vector<std::string>& t) {
  std::vector<string> w;
  for (const auto& s : t) w.emplace_back(s.begin(), s.end());
  return w;
}

void BM_StrToRealZ(benchmark::State& state) {
  const auto texts = Wide(Texts());
  std::size_t bytes = 0;
  for (const auto& s : texts) bytes += s.size();
  for (auto _ : state)
    for (const auto& s : texts) benchmark::DoNotOptimize(StrToRealZ(s));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes));
}
BENCHMARK(BM_StrToRealZ);

void BM_FromChars(benchmark::State& state) {
  const auto texts = Texts();
  std::size_t bytes = 0;
  for (const auto& s : texts) bytes += s.size();
  for (auto _ : state)
    for (const auto& s : texts) {
      double v = 0;
      std::from_chars(s.data(), s.data() + s.size(), v);
      benchmark::DoNotOptimize(v);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes));
}
BENCHMARK(BM_FromChars);

void BM_RealToText(benchmark::State& state) {
  const auto values = Values();
  for (auto _ : state)
    for (double x : values) benchmark::DoNotOptimize(RealToText(x));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_RealToText);

// RealToText's form for command lines: into the caller's buffer, in bytes.
void BM_RealToChars(benchmark::State& state) {
  const auto values = Values();
  char buf[kRealTextRoom];
  for (auto _ : state)
    for (double x : values) {
      benchmark::DoNotOptimize(RealToChars(x, buf));
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_RealToChars);

// The standard library's shortest form, into a buffer, as the reference.
void BM_ToChars(benchmark::State& state) {
  const auto values = Values();
  char buf[40];
  for (auto _ : state)
    for (double x : values) {
      benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof buf, x).ptr);
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_ToChars);

// One line of each common form: a segment, a circle, a text, an attribute line.
void BM_TokensCut(benchmark::State& state) {
  const std::vector<string> lines = {
      u"1124.03 1051.26 1169.268 894.465",
      u"ci 739.077 742.407 29.8",
      u"ch 395.5 201.25 1 0 \"日本語の文字列",
      u"lc3",
  };
  jwwread::Tokens tokens;
  std::size_t bytes = 0;
  for (const auto& l : lines) bytes += l.size();
  for (auto _ : state)
    for (const auto& l : lines) {
      tokens.Cut(l);
      benchmark::DoNotOptimize(tokens.n());
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes * sizeof(char16_t)));
}
BENCHMARK(BM_TokensCut);

}  // namespace

}  // namespace jww

BENCHMARK_MAIN();
