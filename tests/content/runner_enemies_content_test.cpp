// The runner levels as shipped carry their enemies, zones and hint, and the boss level its staging; the
// generator gives the enemy files it writes again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "content/BossScripts.h"
#include "content/DesignerTriggers.h"
#include "content/RollOn.h"
#include "content/RunnerEnemies.h"
#include "content/WhirloTops.h"
#include "content_fixture.h"
#include "flow/GlobalValues.h"
#include "platform/core/scene.h"
#include "platform/io/files.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

// Loads the level1 and level2 scenes as shipped and looks up their objects by path, then runs the
// level generator into a temporary directory and compares two of its files with the shipped ones.
// Scene tests step once after loading, so components have started before their fields are read.
// The knock-off test goes further and lets physics, a clip and its event work in turn.
// RollOn::oppRollOnFlag and GlobalValues::gameStarted are statics that outlive a scene, so the
// fixture clears them after each test.
const std::string kAssets = NG_SOURCE_ASSETS_DIR;

class RunnerLevelContentTest : public contenttest::ContentTest {
 protected:
  void TearDown() override {
    ContentTest::TearDown();
    RollOn::oppRollOnFlag = false;
    GlobalValues::gameStarted = false;
  }
  // Splits at the first slash: "Enemy0/Knock/HitZone" finds the root Enemy0, then hands
  // "Knock/HitZone" to its transform. A missing root or child gives null.
  ng::SceneObject* at(const std::string& path) {
    const size_t slash = path.find('/');
    ng::SceneObject* root = ng::SceneObject::find(path.substr(0, slash));
    // Without a slash the root itself is the answer. Going on would wrap npos + 1 to 0 and search
    // for the root's own name beneath it.
    if (!root || slash == std::string::npos) return root;
    ng::Transform* t = root->transform().find(path.substr(slash + 1));
    return t ? &t->object() : nullptr;
  }
};

TEST_F(RunnerLevelContentTest, BothLevelsCarryEnemiesZonesAndTheHint) {
  for (const char* scene : {"level1", "level2"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine().loadSceneNow(scene));
    step();
    for (const char* name : {"Enemy0", "Enemy1"}) {
      ng::SceneObject* e = at(name);
      ASSERT_NE(e, nullptr);
      ASSERT_NE(e->getComponent<OpponentMovement>(), nullptr);
      // OpponentMovement writes the world's gravity while its enemy is above y 0, so a higher
      // placement would change the fall of other bodies too.
      EXPECT_LE(e->transform().position().y, 0.0f) << "an enemy waiting on the road leaves the gravity alone";
      RollOn* knock = e->getComponentInChildren<RollOn>();
      ASSERT_NE(knock, nullptr);
      EXPECT_TRUE(knock->mainEnemy && knock->enemyRag && knock->sparkParticle);
      EXPECT_FALSE(knock->enemyHitParticlePrefab.empty());
      EXPECT_EQ(knock->mainEnemy->tag(), "Opponent");
      EXPECT_NE(knock->mainEnemy->getComponent<ng::BoxCollider>(), nullptr);
      EXPECT_NE(knock->enemyRag->getComponent<ng::Rigidbody>(), nullptr);
      ng::SceneObject* start = &e->transform().find("StartTrigger")->object();
      EXPECT_EQ(start->tag(), "StartMovement");
      // Compares with this enemy's own component, because a trigger wired to the other enemy would
      // still hold a valid reference.
      EXPECT_EQ(start->getComponent<MovementIfTriggered>()->oppMovScript.get(), e->getComponent<OpponentMovement>());
    }
    for (const char* z : {"EnemyZones/FarZone", "EnemyZones/NearZone"})
      EXPECT_NE(at(z)->getComponent<OppHorizontalMovement>(), nullptr) << z;
    EXPECT_EQ(at("EnemyZones/AddBody")->tag(), "AddRigidbody");
    EXPECT_EQ(at("EnemyZones/RemoveBody")->tag(), "RemoveRigidbody");
    auto* hint = at("EnemyZones/HintZone")->getComponent<TimeScaleTriggerScript>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->object().tag(), "OppFarCollider");
    EXPECT_EQ(hint->HitBadge.get(), &at("Enemy0/HitBadge")->transform());
    EXPECT_NE(at("Rider")->getComponent<OpponentCollision>(), nullptr);
    // These components are looked up by type name, and one shared holder object must carry them
    // all.
    for (const char* holder : {"OppJumpScript", "OppMoveDownLerp", "OppMoveUpLerp", "OpponentInitializer",
                               "OpponentMoveDirection", "ZigZagTrigger", "HitBadgeScript"})
      EXPECT_NE(at("EnemyHolders")->getComponent(holder), nullptr) << holder;
  }
}

TEST_F(RunnerLevelContentTest, ARiderArrivingInTheHitZoneKnocksTheEnemyOff) {
  ASSERT_TRUE(engine().loadSceneNow("level1"));
  step();
  ng::SceneObject* zone = at("Enemy0/Knock/HitZone");
  ASSERT_NE(zone, nullptr);
  EXPECT_NE(zone->getComponent<TriggerEvent>(), nullptr);
  RollOn* knock = at("Enemy0/Knock")->getComponent<RollOn>();
  ng::SceneObject* rider = standIn("Arrival", "Player");
  // Moves the body to 2 units short of the zone's centre along z; the steps that follow let
  // physics report the entry.
  rider->getComponent<ng::Rigidbody>()->movePosition(zone->transform().position() - ng::Vec3{0, 0, 2});
  step(3);
  // The zone plays the knock-off clip; its event calls the knock-off.
  stepSeconds(0.2f);
  EXPECT_TRUE(knock->hitEffectCalled);
  EXPECT_TRUE(RollOn::oppRollOnFlag);
  EXPECT_FALSE(knock->mainEnemy->activeSelf());
}

TEST_F(RunnerLevelContentTest, TheBossLevelStagesItsBossAndTops) {
  ASSERT_TRUE(engine().loadSceneNow("level2"));
  step();
  auto* texts = at("BossTexts")->getComponent<BossLevelTextEffect>();
  ASSERT_NE(texts, nullptr);
  // Stops the test on a wrong size, since the next line indexes both entries.
  ASSERT_EQ(texts->instructionText.size(), 2u);
  EXPECT_TRUE(texts->instructionText[0] && texts->instructionText[1]);
  EXPECT_NE(at("WhirloBoss/BossBody")->getComponent<BossRotateCoroutine>(), nullptr);
  EXPECT_NE(at("WhirloBoss")->getComponent<MissedBossDashEffect>(), nullptr);
  EXPECT_EQ(at("WhirloBoss/BossCollider")->tag(), "Boss");
  auto* portal = at("BossPortal")->getComponent<BossNaughtyAnim>();
  ASSERT_NE(portal, nullptr);
  EXPECT_EQ(portal->object().tag(), "TinyMovement");
  EXPECT_TRUE(portal->boss && portal->targetPos && portal->PortalParticleObj && portal->facialObj);
  int tops = 0;
  for (WhirloPlayerDeathEffect* t : ng::findObjectsOfType<WhirloPlayerDeathEffect>()) {
    EXPECT_NE(t->transform().parent(), nullptr) << "a stand above every falling top";
    ++tops;
  }
  // The exact count also keeps the parent check above from passing on an empty list.
  EXPECT_EQ(tops, 2);
  stepSeconds(0.5f);
  EXPECT_FALSE(portal->PortalParticleObj->object().activeSelf()) << "the boss entered its portal";
}

TEST(RunnerEnemyFiles, TheGeneratorGivesTheEnemyFilesAgain) {
  ngtest::TempDir out;
  std::filesystem::create_directories(out.file("scenes"));
  std::filesystem::create_directories(out.file("templates"));
  int status = 0;
  // Waits for the generator to exit, so its files are complete before they are read.
  waitpid(ngtest::spawnProgram("/usr/bin/python3", {kAssets + "/../tools/make-runner-levels", out.path()}), &status, 0);
  // The exit code has meaning only after a normal exit, so a generator ended by a signal fails
  // here as well.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const char* rel : {"anim/runner_enemy_hit.json", "templates/RunnerEnemyBoom.json"}) {
    SCOPED_TRACE(rel);
    auto made = ng::files::readText(out.file(rel));
    auto shipped = ng::files::readText(kAssets + "/" + rel);
    ASSERT_TRUE(made && shipped);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
    EXPECT_TRUE(*made == *shipped);
  }
}

}  // namespace
