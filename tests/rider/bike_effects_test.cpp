// The runner bike's effects: the skid-mark ribbon's mesh, the blob shadow, the rider's size-up and the
// sound bank's switch.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "rider/BikeEffects.h"
#include "rider/MovementController.h"
#include "services/SoundSetting.h"
#include "support/engine_fixture.h"

namespace {

using BikeEffects = ngtest::EngineTest;

// ---------------------------------------------------------------- Skid mark

TEST_F(BikeEffects, SkidmarkRibbonKeepsSectionsUpToDurationAndBuildsLocalQuads) {
  // Red falls from 1 to 0 along this fade, so the red channel alone tells how far a vertex has
  // faded.
  const ng::Color start{1, 0, 0, 1}, end{0, 0, 1, 0};
  // `given` is the ribbon before the step. With emit on, the step may add a point at `at`: the
  // empty list grows to one, but a newest point only 0.3 away blocks a new one. A point goes once
  // its age passes the duration of 2: at now 2.0 the one laid at 0 stays, at 2.5 it goes.
  struct Case {
    const char* what;
    std::vector<Skidmark::Section> given;  // newest first
    bool emit;
    float now;
    ng::Vec3 at;      // the object's world position
    size_t sections;  // left after the step
  } cases[] = {
      {"one section: no mark", {}, true, 0.0f, {0, 0, 0}, 1},
      {"two sections: one quad", {{{0, 0, -1}, {0, 0, 1}, 0.5f}}, true, 1.0f, {0, 0, 0}, 2},
      {"a point exactly duration old stays", {{{0, 0, 1}, {0, 0, 1}, 1.0f}, {{0, 0, 0}, {0, 0, 1}, 0.0f}}, false,
       2.0f, {0, 0, 5}, 2},
      {"older than duration goes", {{{0, 0, 1}, {0, 0, 1}, 1.0f}, {{0, 0, 0}, {0, 0, 1}, 0.0f}}, false, 2.5f,
       {0, 0, 5}, 1},
      {"too near for a new point", {{{0, 0, 0.3f}, {0, 0, 1}, 0.0f}, {{0, 0, 0}, {0, 0, 1}, 0.0f}}, true, 1.0f,
       {0, 0, 0.6f}, 2},
      {"an old newest point still starts at u 0", {{{3, 0, 1}, {0, 0, 1}, 1.0f}, {{3, 0, 0}, {0, 0, 1}, 0.5f}},
       false, 2.0f, {10, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ng::SceneObject* o = engine().createObject("Skid");
    o->transform().setPosition(c.at);
    auto* s = o->addComponent<Skidmark>();
    s->emit = c.emit;
    s->startColor = start;
    s->endColor = end;
    // The sections are written in directly and rebuild is handed the time, with no frame stepped,
    // so each point's age is exact.
    s->sections = c.given;
    ng::Mesh mesh;
    s->rebuild(c.now, c.at, o->transform().forward(), mesh);
    ASSERT_EQ(s->sections.size(), c.sections);
    const size_t n = s->sections.size();
    if (n < 2) {
      EXPECT_EQ(mesh.vertexCount(), 0);
      EXPECT_TRUE(mesh.triangles().empty());
      continue;
    }
    // Two vertices a section and six indices a gap between neighbours: two sections make 4
    // vertices and 6 indices.
    ASSERT_EQ(mesh.vertexCount(), static_cast<int>(2 * n));
    ASSERT_EQ(mesh.triangles().size(), 6 * (n - 1));
    // The triangles 0-1-2 and 2-1-3 run along their shared diagonal in opposite directions, so
    // both halves of the quad face the same way.
    EXPECT_EQ(mesh.triangles()[0], 0u);
    EXPECT_EQ(mesh.triangles()[1], 1u);
    EXPECT_EQ(mesh.triangles()[2], 2u);
    EXPECT_EQ(mesh.triangles()[3], 2u);
    EXPECT_EQ(mesh.triangles()[4], 1u);
    EXPECT_EQ(mesh.triangles()[5], 3u);
    for (size_t i = 0; i < n; ++i) {
      const Skidmark::Section& sec = s->sections[i];
      // The object stands at `at` unrotated: local = world - at.
      const ng::Vec3 v0 = mesh.vertices()[2 * i], v1 = mesh.vertices()[2 * i + 1];
      EXPECT_NEAR(v0.x, sec.point.x - c.at.x, 1e-5f);
      EXPECT_NEAR(v0.z, sec.point.z - c.at.z, 1e-5f);
      EXPECT_NEAR(v1.z, sec.point.z + sec.upDir.z * 0.2f - c.at.z, 1e-5f);
      // Age over duration, capped at 1. In the two-section case the older point was laid at 0.5
      // and is drawn at 1.0, so u is 0.25 and red 0.75. The newest point is held at 0 whatever its
      // age.
      const float u = i == 0 ? 0.0f : std::min(1.0f, (c.now - sec.time) / 2.0f);
      EXPECT_FLOAT_EQ(mesh.uvs()[2 * i].x, u);
      EXPECT_FLOAT_EQ(mesh.uvs()[2 * i + 1].y, 1.0f);
      EXPECT_FLOAT_EQ(mesh.colors()[2 * i].r, 1.0f - u);
    }
  }
}

TEST_F(BikeEffects, SkidmarkOnAMovingObjectDrawsIntoItsOwnMesh) {
  auto roots = build(R"({"objects": [{"name": "Skid", "components": [
      {"type": "MeshRenderer", "mesh": "quad"}, {"type": "Skidmark", "emit": true}]}]})");
  ng::SceneObject* o = roots[0];
  // Thirty frames are half a second, well inside the duration, so the points laid along these 3
  // units have not aged out.
  for (int i = 0; i < 30; ++i) {
    o->transform().translate({0, 0, 0.1f}, true);
    step();
  }
  auto* r = o->getComponent<ng::MeshRenderer>();
  const auto* s = o->getComponent<Skidmark>();
  ASSERT_GE(s->sections.size(), 2u);
  EXPECT_EQ(r->mesh->vertexCount(), static_cast<int>(2 * s->sections.size()));
  // The shared quad was not written into.
  EXPECT_EQ(ng::Mesh::primitive(ng::PrimitiveType::Quad)->vertexCount(), 4);
}

// ---------------------------------------------------------------- Shadow

class Shadow : public ngtest::EngineTest {
 protected:
  MovementController* runner = nullptr;
  ng::SceneObject *bike = nullptr, *plane = nullptr;
  ShadowScript* shadow = nullptr;

  void make(bool grounded, float pitch) {
    ng::SceneObject* r = engine().createObject("Runner");
    runner = r->addComponent<MovementController>();
    // Switched off so that its own frame code cannot overwrite the flags the tests set by hand.
    runner->setEnabled(false);
    runner->isGrounded = grounded;
    bike = engine().createObject("Bike");
    bike->transform().setLocalEulerAngles({pitch, 0, 0});
    plane = engine().createObject("Shadow");
    auto* mr = plane->addComponent<ng::MeshRenderer>();
    mr->mesh = ng::Mesh::primitive(ng::PrimitiveType::Quad);
    shadow = plane->addComponent<ShadowScript>();
    shadow->newBike = bike;
    shadow->shadowPlane = plane;
  }
};

TEST_F(Shadow, FollowsThePitchOnTheGroundFadesInTheAirAndHidesForGood) {
  // On the ground the scale is pulled toward 1 and then toward the aim in the same frame, each by
  // a = 3 x frame time: it settles at (2.5 - a) / (2 - a) for the aim 1.5, short of it.
  const float a = 3.0f / 60;
  // At 13 degrees on the ground the offset is 13 / 25 x 0.03 = 0.0156, and with a = 0.05 the scale
  // settles at 2.45 / 1.95, about 1.256. At 40 degrees the offset is -0.3 and the scale stays 1.
  // In the air the pitch no longer counts: same offset, half the scale, no alpha.
  struct Case {
    bool grounded;
    float pitch;
    float x, scaleX, alpha;
  } cases[] = {
      {true, 13, 13.0f / 25 * 0.03f, (2.5f - a) / (2 - a), 1},
      {true, 40, -0.3f, 1, 1},
      {false, 13, -0.3f, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch) + (c.grounded ? " ground" : " air"));
    startEngine();
    make(c.grounded, c.pitch);
    // Position, scale and alpha ease toward their aims, so they need time to settle; newX is the
    // aim itself, hence its tighter tolerance.
    stepSeconds(10);
    EXPECT_NEAR(shadow->newX, c.x, 1e-4f);
    EXPECT_NEAR(plane->transform().localPosition().x, c.x, 0.01f);
    EXPECT_NEAR(plane->transform().localScale().x, c.scaleX, 0.02f);
    EXPECT_NEAR(shadow->shadowMat->color().a, c.alpha, 0.02f);
    EXPECT_EQ(shadow->shadowMat.get(), &plane->getComponent<ng::MeshRenderer>()->material());
  }
  for (bool dead : {false, true}) {
    startEngine();
    make(true, 0);
    // A frame with both flags clear comes first, so the hiding can only come from the flag set
    // next.
    step();
    (dead ? runner->isDead : runner->isLevelComplete) = true;
    step();
    EXPECT_FALSE(plane->activeSelf());
    // With the reason gone again the plane must still stay hidden.
    runner->isDead = runner->isLevelComplete = false;
    stepSeconds(0.5f);
    EXPECT_FALSE(plane->activeSelf());
  }
}

// ---------------------------------------------------------------- Size-up

TEST_F(BikeEffects, SizeUpReplacesARunningOneAndNeverPassesTwiceTheSize) {
  // The first row ends at the second request, not the larger first one. The last row shows that
  // one axis over the limit takes the whole size to the limit: y and z end at 2 though 1 was
  // asked.
  struct Case {
    ng::Vec3 first, second;
    ng::Vec3 end;
  } cases[] = {
      {{1.5f, 1.5f, 1.5f}, {1.2f, 1.2f, 1.2f}, {1.2f, 1.2f, 1.2f}},
      {{1.2f, 1.2f, 1.2f}, {3, 3, 3}, {2, 2, 2}},
      {{3, 1, 1}, {3, 1, 1}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    startEngine();
    ng::SceneObject* model = engine().createObject("Model");
    ng::SceneObject* o = engine().createObject("Fuse");
    auto* f = o->addComponent<PlayerFuseEffect>();
    f->playerModel = model;
    step();
    EXPECT_EQ(f->plrMaxSize, (ng::Vec3{2, 2, 2}));
    f->IncreaseSize(c.first);
    // Three frames are 0.05 s, which leaves the first growth still running when the second is
    // asked for.
    step(3);
    f->IncreaseSize(c.second);
    stepSeconds(1);
    const ng::Vec3 s = model->transform().localScale();
    EXPECT_NEAR(s.x, c.end.x, 1e-4f);
    EXPECT_NEAR(s.y, c.end.y, 1e-4f);
    EXPECT_NEAR(s.z, c.end.z, 1e-4f);
  }
}

// ---------------------------------------------------------------- Sound bank

TEST_F(BikeEffects, SoundBankPlaysOnlyWithTheSwitchOnAndWakingTurnsItOn) {
  // Off before the bank exists, so the true read below can only come from its waking, which
  // happens inside addComponent without a frame step.
  SoundSetting::isSoundOn = false;
  ng::SceneObject* o = engine().createObject("Sounds");
  auto* coin = engine().createObject("Coin")->addComponent<ng::AudioSource>();
  // Otherwise the coin could be playing before CoinSound is called.
  coin->playOnWake = false;
  std::string error;
  coin->setClip(ng::Assets::tryLoad<ng::AudioClip>("sounds/coin.wav", error));
  ASSERT_TRUE(coin->clip()) << error;
  auto* bank = o->addComponent<BikeSoundManger>();
  bank->coinSound = coin;
  EXPECT_TRUE(SoundSetting::isSoundOn);
  EXPECT_EQ(BikeSoundManger::instance.get(), bank);
  SoundSetting::isSoundOn = false;
  bank->CoinSound();
  EXPECT_FALSE(coin->isPlaying());
  SoundSetting::isSoundOn = true;
  bank->CoinSound();
  EXPECT_TRUE(coin->isPlaying());
}

}  // namespace
