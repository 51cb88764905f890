// The developer scene "RiderLab" as shipped: the drift makes every lean variant lean both ways and stop
// in the air, the rolling body lays a skid ribbon, the buttons reach their operations, and the tool that
// writes the scene gives the committed file again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/core/scene.h"
#include "platform/io/files.h"
#include "platform/ui/controls.h"
#include "rider/BikeEffects.h"
#include "rider/BodyLean.h"
#include "rider/RiderLab.h"
#include "rider/RunnerSensors.h"
#include "services/SoundSetting.h"
#include "support/engine_fixture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;

using RiderLab = ngtest::EngineTest;

int exitStatus(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RiderLab, TheDriftLeansEveryVariantBothWaysAndTheEffectsRun) {
  SoundSetting::isSoundOn = false;
  ASSERT_TRUE(engine().loadSceneNow("RiderLab", ng::LoadMode::Single));
  // Waking the sound bank switched the sound on.
  EXPECT_TRUE(SoundSetting::isSoundOn);
  std::map<std::string, std::set<int>> seen;
  for (int f = 0; f < 6 * 60; ++f) {
    step();
    for (const char* name : {"Bike", "TriBike", "Car", "Roller", "BodyOnly"})
      if (ng::SceneObject* o = ng::SceneObject::find(name))
        if (auto* lean = o->getComponent<LeanBody>()) seen[name].insert(lean->lastDecision);
  }
  for (const char* name : {"Bike", "TriBike", "Car", "Roller", "BodyOnly"})
    EXPECT_EQ(seen[name], (std::set<int>{-1, 0, 1, 2})) << name;
  auto* skid = ng::SceneObject::find("Skid")->getComponent<Skidmark>();
  EXPECT_GE(skid->sections.size(), 2u);
  // The hit button's operation throws the wheelie rig's rider off.
  auto* rig = ng::SceneObject::find("Wheelie")->getComponent<BodyController>();
  ASSERT_TRUE(ng::SceneObject::find("Runner")->getComponent<RiderLabDrift>()->callOperation("HitRider"));
  step(2);
  EXPECT_FALSE(rig->bikeOn);
  EXPECT_TRUE(ng::SceneObject::find("Dummy")->activeSelf());
  CharacterCollision::isCharacterHit = false;
  // Every button names an operation its target has.
  for (const char* op : {"IncreaseToMax", "FixHeight"})
    EXPECT_TRUE(ng::SceneObject::find("Fuse")->getComponent<PlayerFuseEffect>()->callOperation(op)) << op;
  for (const char* op : {"EngineSound", "CoinSound", "playButtonSound"})
    EXPECT_TRUE(ng::SceneObject::find("Sounds")->getComponent<BikeSoundManger>()->callOperation(op)) << op;
}

TEST(RiderLabTool, GivesTheCommittedSceneAgain) {
  ngtest::TempDir out;
  std::filesystem::create_directories(out.file("scenes"));
  ASSERT_EQ(exitStatus(ngtest::spawnProgram("/usr/bin/python3", {kAssets + "/../tools/make-rider-lab", out.path()})), 0);
  auto made = ng::files::readText(out.file("scenes/RiderLab.json"));
  auto shipped = ng::files::readText(kAssets + "/scenes/RiderLab.json");
  ASSERT_TRUE(made && shipped);
  EXPECT_TRUE(*made == *shipped);
}

}  // namespace
