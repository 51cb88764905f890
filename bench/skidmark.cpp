// The skid-mark ribbon's per-frame rebuild of a 400-section mark (its whole mesh, as in play), against
// the same vertex, colour, texture-coordinate and index arrays written into buffers reused every time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_support.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/render/mesh.h"
#include "rider/BikeEffects.h"

namespace {

// Rebuilds the same ribbon mesh again and again at a fixed time, so the section ages do not change
// between iterations. Both benchmarks start from the same Ribbon, and the baseline takes its
// points, width, duration and colours from that component. It writes two vertices per section and
// two triangles per gap, which makes 800 vertices and 2394 indices for 400 sections.
constexpr int kSections = 400;
// Sections are 0.003 s apart, so the oldest is 399 * 0.003 = 1.197 s old and its time, 0.303, is
// still positive.
constexpr float kNow = 1.5f;

struct Ribbon {
  std::unique_ptr<ng::Engine> engine;
  Skidmark* mark = nullptr;
  ng::Mesh mesh;

  Ribbon() {
    ng::EngineOptions o = ngbench::headlessOptions();
    o.createSystems = false;
    engine = std::make_unique<ng::Engine>(o);
    ng::SceneObject* obj = engine->createObject("Skid");
    // Away from the origin, so converting world points to local ones has a real offset to apply.
    obj->transform().setPosition({1, 0, 2});
    mark = obj->addComponent<Skidmark>();
    mark->startColor = {1, 1, 1, 1};
    mark->endColor = {0.2f, 0.2f, 0.2f, 0};
    // 400 points 0.6 apart, all younger than the mark's duration: none is dropped, none added.
    for (int i = 0; i < kSections; ++i)
      mark->sections.push_back({{0.1f * i, 0, 0.6f * (kSections - i)}, {0, 0, 1}, kNow - i * 0.003f});
  }
};

void BM_SkidmarkRebuild(benchmark::State& state) {
  Ribbon r;
  // Section 0 has the newest time. Passing its own point as the current position means the mark
  // has not moved on since.
  const ng::Vec3 p = r.mark->sections.front().point;
  for (auto _ : state) {
    r.mark->rebuild(kNow, p, {0, 0, 1}, r.mesh);
    benchmark::DoNotOptimize(r.mesh.vertices().data());
  }
  // Two vertices per section must remain; another count means the loop timed a different amount of
  // work, so the run is reported as an error.
  if (r.mesh.vertexCount() != 2 * kSections) state.SkipWithError("the ribbon lost sections");
}
BENCHMARK(BM_SkidmarkRebuild);

void BM_SkidmarkRebuild_Baseline(benchmark::State& state) {
  Ribbon r;
  const auto& sections = r.mark->sections;
  const size_t n = sections.size();
  std::vector<ng::Vec3> vertices(2 * n);
  std::vector<ng::Color> colors(2 * n);
  std::vector<ng::Vec2> uvs(2 * n);
  // Each of the n - 1 gaps takes six indices. The unsigned subtraction needs n to be at least 1.
  std::vector<uint32_t> triangles(6 * (n - 1));
  const float duration = r.mark->duration, width = r.mark->width;
  const ng::Color start = r.mark->startColor, end = r.mark->endColor;
  for (auto _ : state) {
    const ng::Mat4 toLocal = r.mark->transform().worldToLocal();
    for (size_t i = 0; i < n; ++i) {
      const Skidmark::Section& s = sections[i];
      // Age as a share of the duration, from 0 for new to 1 for expired, used for both texture and
      // colour. With a duration of 3, section 100 is 0.3 s old and gets 0.1.
      const float u = i == 0 ? 0.0f : ng::mathf::clamp01((kNow - s.time) / duration);
      vertices[2 * i] = toLocal.multiplyPoint3x4(s.point);
      vertices[2 * i + 1] = toLocal.multiplyPoint3x4(s.point + s.upDir * width);
      uvs[2 * i] = {u, 0};
      uvs[2 * i + 1] = {u, 1};
      const ng::Color c = ng::lerp(start, end, u);
      colors[2 * i] = c;
      colors[2 * i + 1] = c;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
      // Section i owns vertices 2i and 2i + 1. For i = 1 the triangles are 2, 3, 4 and 4, 3, 5,
      // which share the edge 3-4 and wind the same way.
      const uint32_t b = static_cast<uint32_t>(2 * i);
      uint32_t* t = &triangles[6 * i];
      t[0] = b;
      t[1] = b + 1;
      t[2] = b + 2;
      t[3] = b + 2;
      t[4] = b + 1;
      t[5] = b + 3;
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(colors.data());
    benchmark::DoNotOptimize(uvs.data());
    benchmark::DoNotOptimize(triangles.data());
  }
}
BENCHMARK(BM_SkidmarkRebuild_Baseline);

}  // namespace
