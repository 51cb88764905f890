// Our matrix inverse and quaternion rotation against glm's, measured in the same run.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "platform/math/math.h"

namespace {

// Feeds each result into the next iteration, so a call depends on the one before it and the loop
// times a chain of dependent calls. Values are prepared before the loop, outside the timing, and
// DoNotOptimize keeps the compiler from discarding the result.
void BM_Mat4Inverse(benchmark::State& state) {
  ng::Mat4 m = ng::Mat4::trs({1, 2, 3}, ng::Quat::euler(10, 20, 30), {1, 2, 3});
  for (auto _ : state) {
    m = m.inverse();
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_Mat4Inverse);

void BM_Mat4Inverse_Baseline(benchmark::State& state) {
  // The upper 3x3 part is triangular with diagonal 2, 1, 1, so its determinant is 2 and the
  // inverse exists.
  glm::mat4 m(1.0f);
  m[3] = glm::vec4(1, 2, 3, 1);
  m[0][0] = 2.0f;
  m[1][2] = 0.5f;
  for (auto _ : state) {
    m = glm::inverse(m);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_Mat4Inverse_Baseline);

void BM_QuatRotateVector(benchmark::State& state) {
  ng::Quat q = ng::Quat::euler(10, 20, 30);
  ng::Vec3 v{1, 2, 3};
  for (auto _ : state) {
    v = q * v;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_QuatRotateVector);

void BM_QuatRotateVector_Baseline(benchmark::State& state) {
  // glm reads Euler angles as radians; without the conversion 10 would mean 10 radians.
  glm::quat q = glm::quat(glm::radians(glm::vec3(10, 20, 30)));
  glm::vec3 v{1, 2, 3};
  for (auto _ : state) {
    v = q * v;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_QuatRotateVector_Baseline);

void BM_RandomRange(benchmark::State& state) {
  ng::Random rng(1);
  int sum = 0;
  for (auto _ : state) {
    sum += rng.range(0, 1000);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RandomRange);

// A standard-library engine and distribution doing the same job.
void BM_RandomRange_Baseline(benchmark::State& state) {
  std::mt19937 rng(1);
  // Both bounds are inclusive here, so 0 and 999 give 1000 possible values.
  std::uniform_int_distribution<int> dist(0, 999);
  int sum = 0;
  for (auto _ : state) {
    sum += dist(rng);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RandomRange_Baseline);

}  // namespace
