/*
 * Checks the data the renderer draws from: built-in and parsed meshes, meshes changed at run time,
 * materials and particles. Most tests work on plain objects, while the last two groups derive from
 * an engine fixture because they need scene objects, assets or stepped time. Tests that provoke
 * warnings silence the log and read the messages from a LogCapture. The quiet switch is global, so
 * each of them turns it off again at its end.
 */
#include <gtest/gtest.h>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "support/engine_fixture.h"

namespace {

using ng::Mesh;
using ng::PrimitiveType;
using ng::Vec3;

struct PrimitiveCase {
  PrimitiveType type;
  const char* name;
  Vec3 size;
};

class Primitives : public testing::TestWithParam<PrimitiveCase> {};

// Sizes are part of what scenes rely on, and every triangle must face outwards (clockwise seen from
// outside), or back-face culling eats it.
TEST_P(Primitives, HaveTheDocumentedSizeAndFaceOutwards) {
  const PrimitiveCase& c = GetParam();
  const Mesh& m = *Mesh::primitive(c.type);
  EXPECT_EQ(Mesh::primitiveByName(c.name).get(), &m);
  EXPECT_NEAR(ng::distance(m.bounds().size(), c.size), 0.0f, 1e-4f) << c.name;
  EXPECT_NEAR(m.bounds().center.length(), 0.0f, 1e-4f) << c.name;
  // An empty mesh would skip the winding loop and pass, so it stops the test here.
  ASSERT_FALSE(m.triangles().empty());
  ASSERT_EQ(m.normals().size(), m.vertices().size());
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    // The cross product of two edges tells which way a triangle faces. Corners (0,0,0), (0,1,0),
    // (1,0,0) give the edges (0,1,0) and (1,0,0) and the product (0,0,-1): clockwise as seen from
    // -z.
    Vec3 face = ng::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    // The summed corner normals stand for the outward direction. Only the sign of the dot product
    // counts, so nothing is normalised; a triangle without area gives 0 and fails too.
    Vec3 n = m.normals()[t[i]] + m.normals()[t[i + 1]] + m.normals()[t[i + 2]];
    ASSERT_GT(ng::dot(face, n), 0.0f) << c.name << " triangle " << i / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Primitives,
                         testing::Values(PrimitiveCase{PrimitiveType::Cube, "cube", {1, 1, 1}},
                                         PrimitiveCase{PrimitiveType::Sphere, "sphere", {1, 1, 1}},
                                         PrimitiveCase{PrimitiveType::Capsule, "capsule", {1, 2, 1}},
                                         PrimitiveCase{PrimitiveType::Cylinder, "cylinder", {1, 2, 1}},
                                         PrimitiveCase{PrimitiveType::Plane, "plane", {10, 0, 10}},
                                         PrimitiveCase{PrimitiveType::Quad, "quad", {1, 1, 0}}));

TEST(MeshModel, ReadsTheObjSubsetAndNamesTheBadLine) {
  Mesh m;
  std::string error;
  // Only the first vertex carries a colour after its position, yet the mesh gets one colour per
  // vertex. All three corners share the single texture coordinate.
  ASSERT_TRUE(Mesh::parseModel("# tri\nv 0 0 0 1 0 0\nv 0 1 0\nv 1 0 0\nvt 0 0\nf 1/1 2/1 3/1\n", m, error)) << error;
  EXPECT_EQ(m.vertexCount(), 3);
  EXPECT_EQ(m.triangles().size(), 3u);
  ASSERT_EQ(m.colors().size(), 3u);
  EXPECT_EQ(m.colors()[0], ng::Color::red());
  // Computed normals follow the clockwise front: this triangle faces -z.
  EXPECT_NEAR(m.normals()[0].z, -1.0f, 1e-5f);

  // Each text is paired with a piece its error must contain. Lines count from 1; a model without
  // faces has no line to blame, so its message says what is lacking. 4294967299 is 2^32 + 3, which
  // cut to 32 bits would become the valid corner 3, and so would -4294967293.
  const std::pair<const char*, const char*> bad[] = {
      {"v 0 0 0\nv 1 0 0\nf 1 2 7\n", "line 3"},
      {"v 0 0\n", "line 1"},
      {"v 0 0 0\nbogus 1\n", "line 2"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3"},
      {"# nothing\n", "no faces"},
      // Indices past the integer range do not wrap around to a valid corner.
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4294967299\n", "line 4"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -2147483648\n", "line 4"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4294967293\n", "line 4"},
  };
  for (auto& [text, where] : bad) {
    Mesh b;
    std::string why;
    EXPECT_FALSE(Mesh::parseModel(text, b, why)) << text;
    EXPECT_NE(why.find(where), std::string::npos) << why;
  }
}

TEST(MeshModel, RuntimeMeshesDropTrianglesPastTheVertices) {
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  Mesh m;
  m.setName("strip");
  m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  uint64_t before = m.version();
  // Index 9 lies past the three vertices, so the second triangle goes as a whole and the first
  // stays.
  m.setTriangles({0, 1, 2, 0, 1, 9});
  EXPECT_EQ(m.triangles().size(), 3u);
  EXPECT_GT(m.version(), before);
  EXPECT_TRUE(cap.contains("strip"));
  ng::logging::setQuiet(false);
}

// In-place edits (per-frame meshes) keep the setters' guarantees: bounds follow the positions, and
// indices left untouched are dropped once the positions no longer reach them.
TEST(MeshModel, InPlaceEditsKeepBoundsAndIndicesSound) {
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  Mesh m, other;
  m.setName("ribbon");
  {
    Mesh::Edit e = m.edit();
    // Seven positions: four in the vector steps and three after them, each holding one extreme.
    e.vertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2, 0, 0}, {0, -3, 0}, {0, 0, -4}};
    e.colors() = {ng::Color::white()};  // does not match: dropped
    e.triangles() = {0, 1, 2, 4, 5, 6};
  }
  // x runs from -2 to 1, y from -3 to 1 and z from -4 to 1. Extents are half the length, so x
  // gives centre -0.5 and extent 1.5.
  EXPECT_NEAR(ng::distance(m.bounds().center, Vec3{-0.5f, -1, -1.5f}), 0.0f, 1e-6f);
  EXPECT_NEAR(ng::distance(m.bounds().extents, Vec3{1.5f, 2, 2.5f}), 0.0f, 1e-6f);
  EXPECT_TRUE(m.colors().empty());
  EXPECT_EQ(m.triangles().size(), 6u);
  // A version is never shared, not even by two meshes changed the same number of times.
  EXPECT_NE(m.version(), other.version());

  // Fewer positions, triangles untouched: the one past the end goes.
  const uint64_t before = m.version();
  {
    Mesh::Edit e = m.edit();
    // Positions 0 to 4 remain, so triangle 4, 5, 6 points past the end. The lows of y and z leave
    // with positions 5 and 6, which moves the bounds.
    e.vertices().resize(5);
  }
  EXPECT_GT(m.version(), before);
  EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_TRUE(cap.contains("ribbon"));
  EXPECT_NEAR(ng::distance(m.bounds().center, Vec3{-0.5f, 0.5f, 0.5f}), 0.0f, 1e-6f);

  // Written triangles are checked in full.
  {
    Mesh::Edit e = m.edit();
    // With five positions, index 7 drops the first triangle, and the trailing 0, 1 makes no full
    // triangle.
    e.triangles() = {0, 1, 7, 2, 3, 4, 0, 1};
  }
  EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{2, 3, 4}));
  ng::logging::setQuiet(false);
}

TEST(MaterialProps, DefaultsQueuesAndUnknownShaders) {
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  ng::Material m("glow");
  EXPECT_EQ(m.shader(), "standard");
  EXPECT_EQ(cap.count("glow"), 1);
  EXPECT_EQ(m.color(), ng::Color::white());
  EXPECT_EQ(m.getFloat("_Cutoff"), 0.5f);
  EXPECT_EQ(m.renderQueue(), 2000);
  m.setMode(ng::RenderMode::Cutout);
  EXPECT_EQ(m.renderQueue(), 2450);
  m.setMode(ng::RenderMode::Transparent);
  EXPECT_TRUE(m.transparent());
  // An explicit queue overrides the one the mode chose, and transparent() follows the queue: 2002
  // counts as opaque although the mode was last set to Transparent.
  m.setRenderQueue(2002);
  EXPECT_FALSE(m.transparent());
  m.setTextureOffset("_MainTex", {0.25f, 0});
  EXPECT_EQ(m.mainTextureOffset(), ng::Vec2(0.25f, 0));
  EXPECT_EQ(m.getTextureScale("_MainTex"), ng::Vec2(1, 1));
  m.setColor("_Tint2", ng::Color::red());
  EXPECT_TRUE(m.hasProperty("_Tint2"));
  m.enableKeyword("ADDITIVE");
  EXPECT_TRUE(m.isKeywordEnabled("ADDITIVE"));
  ng::logging::setQuiet(false);
}

TEST(MaterialProps, FileErrorsNameTheProperty) {
  // The first four texts each break one property, which the error must name. The last is valid
  // JSON with an array at its root, so the message names the expected root instead.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"mode": "glassy"})", "mode"},
      {R"({"colors": {"_Color": [1, 2]}})", "_Color"},
      {R"({"floats": {"_Cutoff": "half"}})", "_Cutoff"},
      {R"({"textures": {"_MainTex": {"path": "textures/none.png"}}})", "_MainTex"},
      {R"([1, 2])", "JSON object"},
  };
  for (auto& [text, what] : bad) {
    ng::Material m;
    std::string error;
    EXPECT_FALSE(ng::Material::parse(text, m, error)) << text;
    EXPECT_NE(error.find(what), std::string::npos) << error;
  }
}

class RendererMaterials : public ngtest::EngineTest {};

TEST_F(RendererMaterials, MaterialCopiesOnFirstUseAndSharedMaterialDoesNot) {
  auto shared = ng::Assets::load<ng::Material>("materials/RenderTestRed.json");
  ASSERT_TRUE(shared);
  auto* a = engine().createObject("A")->addComponent<ng::MeshRenderer>();
  auto* b = engine().createObject("B")->addComponent<ng::MeshRenderer>();
  a->setSharedMaterial(shared);
  b->setSharedMaterial(shared);
  const ng::Color red = shared->color();

  // The first material() call gives this renderer its own copy and puts it in the renderer's slot,
  // so a->sharedMaterial() returns the copy from here on while b still uses the asset.
  a->material().setColor(ng::Color::green());
  EXPECT_EQ(shared->color(), red);
  EXPECT_EQ(b->sharedMaterial()->color(), red);
  EXPECT_EQ(a->sharedMaterial()->color(), ng::Color::green());
  // Later calls reuse the same copy.
  ng::Material* copy = &a->material();
  EXPECT_EQ(&a->material(), copy);

  // Writing through sharedMaterial() changes the asset itself, so loading it again shows blue. The
  // old colour is put back at the end because the asset is shared.
  b->sharedMaterial()->setColor(ng::Color::blue());
  EXPECT_EQ(ng::Assets::load<ng::Material>("materials/RenderTestRed.json")->color(), ng::Color::blue());
  EXPECT_EQ(a->material().color(), ng::Color::green());
  shared->setColor(red);
}

class Particles : public ngtest::EngineTest {};

TEST_F(Particles, BurstLifetimeAndStopReadTheSameHeadless) {
  build(R"({"objects": [{"name": "P", "components": [{"type": "ParticleSystem", "loop": false, "duration": 1,
           "emissionRate": 10, "startLifetime": 0.5, "bursts": [{"time": 0, "count": 20}]}]}]})");
  auto* ps = ng::SceneObject::find("P")->getComponent<ng::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 20);
  stepSeconds(0.25f);
  // The burst plus about 10 per second.
  EXPECT_NEAR(ps->particleCount(), 22, 1);
  // At 0.75 s the burst has outlived its 0.5 s. What is left was emitted in the last half second,
  // about 10 * 0.5 = 5 particles.
  stepSeconds(0.5f);
  EXPECT_LT(ps->particleCount(), 10);
  // At 1.25 s the one-second duration is over, but particles born near its end live until about
  // 1.5 s. The step after this one reaches 1.85 s and outlasts them.
  stepSeconds(0.5f);
  EXPECT_FALSE(ps->isPlaying());
  stepSeconds(0.6f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->play();
  EXPECT_EQ(ps->particleCount(), 20);
  ps->stop();
  ps->clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, GravityModifierPullsParticlesDown) {
  auto* ps = engine().createObject("P")->addComponent<ng::ParticleSystem>();
  // Added from code it wakes playing, as authored ones do.
  EXPECT_TRUE(ps->isPlaying());
  ps->stop();
  ps->clear();
  // Without start speed only gravity moves the particle. At 9.8 units per second squared it would
  // fall about 4.9 units in one second, well past the bound of -3.
  ps->startSpeed = 0;
  ps->gravityModifier = 1;
  ps->emit(1);
  stepSeconds(1.0f);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_LT(ps->particles()[0].position.y, -3.0f);
}

}  // namespace
