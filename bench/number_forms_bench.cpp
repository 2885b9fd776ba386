// How fast numbers are written and read: the toolpath and drawing writers format every coordinate,
// and the drawing primitives round every clipped point.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "platform/expression_evaluator.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"

namespace {

std::vector<double> Coordinates() {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> spread(-2000.0, 2000.0);
  std::vector<double> values(1024);
  for (double& value : values) value = spread(random);
  return values;
}

void BM_FormatPatternDialog(benchmark::State& state) {
  const auto values = Coordinates();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        marvane::platform::FormatPattern(values[i++ % values.size()], "#######0.0###"));
  }
}
BENCHMARK(BM_FormatPatternDialog);

void BM_FormatPatternFullPrecision(benchmark::State& state) {
  const auto values = Coordinates();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        marvane::platform::FormatPattern(values[i++ % values.size()], "#######0.0###############"));
  }
}
BENCHMARK(BM_FormatPatternFullPrecision);

void BM_StrForm(benchmark::State& state) {
  const auto values = Coordinates();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(marvane::platform::StrForm(values[i++ % values.size()]));
  }
}
BENCHMARK(BM_StrForm);

void BM_Val(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const double value : Coordinates())
    texts.push_back(marvane::platform::FormatPattern(value, "#######0.0###"));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(marvane::platform::Val(texts[i++ % texts.size()]));
  }
}
BENCHMARK(BM_Val);

void BM_PBROUND(benchmark::State& state) {
  const auto values = Coordinates();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(marvane::platform::PBROUND(values[i++ % values.size()], 3));
  }
}
BENCHMARK(BM_PBROUND);

void BM_EvaluateExpression(benchmark::State& state) {
  const double variables[] = {3.14159265358979, 10.0, 20.0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        marvane::platform::EvaluateExpression("Sqr(V1^2 + V2^2) * Sin(PI/6) + 7 \\ 2", variables));
  }
}
BENCHMARK(BM_EvaluateExpression);

}  // namespace
