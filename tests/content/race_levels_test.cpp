// The 42 race levels come from their descriptions through tools/make-race-levels: running it again gives
// the same bytes, a bad description stops it with the file, line and name at fault, and every level agrees
// with the tables that read it (coins per level, the build list, the map's slots, the opponent ghosts).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "progression/LevelOrder.h"
#include "replay/RecordingManager.h"
#include "replay/codec/ghost_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

const std::string kAssets = NG_SOURCE_ASSETS_DIR;
const std::string kTool = kAssets + "/../tools/make-race-levels";
const std::string kDescriptions = kAssets + "/../tools/levels/race";
constexpr int kLevels = 42;

nlohmann::json readJson(const std::string& path) {
  auto text = ng::files::readText(path);
  EXPECT_TRUE(text) << path;
  return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

// Runs a program, its standard error into `err`; gives its exit code.
int runTool(const std::vector<std::string>& args, std::string* err = nullptr) {
  ngtest::TempDir logs;
  std::string cmd = "python3";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " > /dev/null 2> '" + logs.file("err.txt") + "'";
  const int status = std::system(cmd.c_str());
  if (err) *err = ng::files::readText(logs.file("err.txt")).value_or("");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every object of a scene file, with its path from the scene's root.
void collect(const nlohmann::json& objects, const std::string& prefix,
             std::vector<std::pair<std::string, const nlohmann::json*>>& out) {
  for (const auto& o : objects) {
    const std::string path = prefix + o.value("name", std::string());
    out.emplace_back(path, &o);
    if (o.contains("children")) collect(o.at("children"), path + "/", out);
  }
}

struct Level {
  int number = 0;
  nlohmann::json scene;
  std::vector<std::pair<std::string, const nlohmann::json*>> objects;

  const nlohmann::json* at(const std::string& path) const {
    for (const auto& [p, o] : objects)
      if (p == path) return o;
    return nullptr;
  }
  const nlohmann::json* component(const std::string& path, const std::string& type) const {
    const nlohmann::json* o = at(path);
    if (!o || !o->contains("components")) return nullptr;
    for (const auto& c : o->at("components"))
      if (c.at("type") == type) return &c;
    return nullptr;
  }
  // The component types under the level's own pieces.
  std::set<std::string> pieceTypes() const {
    std::set<std::string> out;
    for (const auto& [p, o] : objects)
      if (p.rfind("Pieces/", 0) == 0 && o->contains("components"))
        for (const auto& c : o->at("components")) out.insert(c.at("type").get<std::string>());
    return out;
  }
};

const std::vector<Level>& levels() {
  static std::vector<Level> all = [] {
    std::vector<Level> out;
    for (int n = 1; n <= kLevels; ++n) {
      Level l;
      l.number = n;
      l.scene = readJson(kAssets + "/scenes/Level" + std::to_string(n) + ".json");
      if (l.scene.contains("objects")) collect(l.scene.at("objects"), "", l.objects);
      out.push_back(std::move(l));
    }
    return out;
  }();
  return all;
}

TEST(RaceLevels, TheToolWritesTheShippedLevelsTablesAndBuildListAgain) {
  ngtest::TempDir out;
  std::string err;
  ASSERT_EQ(runTool({kTool, out.path()}, &err), 0) << err;
  std::vector<std::string> files = {"scenes/GameplayEssentials.json", "project.json"};
  for (int n = 1; n <= kLevels; ++n) files.push_back("scenes/Level" + std::to_string(n) + ".json");
  for (const std::string& rel : files) {
    SCOPED_TRACE(rel + " (a hand edit? change the description under tools/levels/race/ and run the tool)");
    auto made = ng::files::readBytes(out.file(rel));
    auto shipped = ng::files::readBytes(kAssets + "/" + rel);
    ASSERT_TRUE(made && shipped);
    EXPECT_TRUE(*made == *shipped);
  }
}

TEST(RaceLevels, ABadDescriptionStopsTheToolWithItsFileLineAndNameAndWritesNothing) {
  const std::string head = "level comment=\"x\" reward=50 minscore=200 ghost=12 lift=10\nseg name=Start len=400\n";
  struct Case {
    const char* what;
    std::string body;
    const char* says;  // after "Level1.txt:"
  };
  const std::vector<Case> cases = {
      {"unknown kind", head + "trampoline x=100\nfinish x=300\n", "3: trampoline: unknown kind"},
      {"field the kind does not register", head + "pad x=100 height=3\nfinish x=300\n", "3: pad: has no field 'height'"},
      {"field of a gallery piece it does not have", head + "hurdle x=100 bounce=2\nfinish x=300\n",
       "3: hurdle: has no field 'bounce'"},
      {"reference to nothing", "level comment=\"x\" reward=50 minscore=200 ghost=12 lift=10\nseg name=Road len=400\n"
                               "fly_down x=100\nfinish x=300\n",
       "3: fly_down: a reference to nothing: 'Start'"},
      {"overlapping pieces", head + "mines x=100\nhurdle x=110\nfinish x=300\n", "4: hurdle: 'hurdle4'"},
      {"a piece off the track", head + "pad x=900\nfinish x=300\n", "3: pad: x 900 is off the track"},
      {"a piece on a slope", "level comment=\"x\" reward=50 minscore=200 ghost=12 lift=10\nseg name=Start len=100\n"
                             "seg name=Up len=40 angle=10\nseg name=Top len=300\nmines x=80\nfinish x=300\n",
       "5: mines: stands on a slope"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ngtest::TempDir desc, out;
    std::filesystem::copy_file(kDescriptions + "/frame.json", desc.file("frame.json"));
    {
      std::ofstream f(desc.file("Level1.txt"));
      f << c.body;
    }
    std::string err;
    EXPECT_EQ(runTool({kTool, "--descriptions", desc.path(), out.path()}, &err), 1);
    EXPECT_NE(err.find("Level1.txt:" + std::string(c.says)), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_empty(out.path())) << "nothing is written";
  }
}

TEST(RaceLevels, EveryLevelAgreesWithTheTablesThatReadIt) {
  const nlohmann::json essentials = readJson(kAssets + "/scenes/GameplayEssentials.json");
  std::vector<int> coinsPerLevel, minScore, reward;
  std::vector<std::pair<std::string, const nlohmann::json*>> all;
  collect(essentials.at("objects"), "", all);
  for (const auto& [p, o] : all)
    if (o->contains("components"))
      for (const auto& c : o->at("components"))
        if (c.contains("COINS_PER_LEVEL")) {
          coinsPerLevel = c.at("COINS_PER_LEVEL").get<std::vector<int>>();
          minScore = c.at("MIN_SCORE_PER_LEVEL").get<std::vector<int>>();
          reward = c.at("rewardCoins").get<std::vector<int>>();
        }
  ASSERT_EQ(coinsPerLevel.size(), size_t(kLevels));
  EXPECT_EQ(minScore.size(), size_t(kLevels));
  EXPECT_EQ(reward.size(), size_t(kLevels));
  const auto scenes = readJson(kAssets + "/project.json").at("scenes").get<std::vector<std::string>>();
  EXPECT_EQ(scenes.front(), "FirstScene") << "the start-up scene keeps index 0";

  for (const Level& l : levels()) {
    const std::string name = "Level" + std::to_string(l.number);
    SCOPED_TRACE(name);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), name), scenes.end()) << "on the build list";
    // The coins placed, as the level's entry of the table counts them (read at the scene's digits).
    int coins = 0;
    for (const auto& [p, o] : l.objects)
      if (o->value("tag", std::string()) == "Coin") ++coins;
    EXPECT_GT(coins, 0);
    EXPECT_EQ(coins, coinsPerLevel[size_t(l.number - 1)]);
    // The finish: its trigger's name carries no digit (the standings read the level from digits).
    const nlohmann::json* finish = l.at("Finish");
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->value("tag", std::string()), "Finish");
    EXPECT_TRUE(l.component("Finish", "FinishLine"));
    for (const auto& [p, o] : l.objects)
      if (o->value("tag", std::string()) == "Finish") {
        const std::string n = o->value("name", std::string());
        EXPECT_TRUE(std::none_of(n.begin(), n.end(), [](char ch) { return std::isdigit(ch); })) << n;
      }
    EXPECT_TRUE(l.component("FinishPoint", "FinishPoint"));
    EXPECT_EQ(l.at("FinishArea")->value("tag", std::string()), "FinishArea");
    const nlohmann::json* tc = l.component("TextureContainer", "TextureContainer");
    ASSERT_TRUE(tc);
    EXPECT_GT(tc->at("_heightForFlips").get<float>(), 0.0f);
    EXPECT_EQ(tc->at("oppBlastTexure").size(), 3u);
    for (const char* key : {"playerBlastTexture_1", "playerBlastTexture_2"})
      EXPECT_TRUE(std::filesystem::exists(kAssets + "/" + tc->at(key).get<std::string>())) << key;
    // At least one boost pad.
    int pads = 0;
    for (const auto& [p, o] : l.objects)
      if (o->value("tag", std::string()) == "boost") ++pads;
    EXPECT_GT(pads, 0);
  }
}

// The levels whose ghosts the recording tool finds missing or recorded on another version of the scene.
std::set<std::string> staleLevels() {
  ngtest::TempDir out;
  const std::string cmd = "python3 '" + kAssets + "/../tools/record-ghosts' --stale > '" + out.file("stale.txt") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::set<std::string> stale;
  const std::string text = ng::files::readText(out.file("stale.txt")).value_or("");
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) stale.insert(text.substr(at, end - at));
    at = end + 1;
  }
  return stale;
}

// Each level races three shipped ghosts: each file's recording carries the file's name, they cross the
// finish in the order of the level's row of the opponent table read from its last column back (the row
// lists them slowest first), and the manifest holds the scene they were recorded on.
TEST(RaceLevels, EveryLevelShipsThreeCurrentGhostsThatFinishInTheTablesOrder) {
  const std::set<std::string> stale = staleLevels();
  const std::string folder = kAssets + "/Zu_Replays/ReplaysContainer/AllReplays/";
  for (int n = 1; n <= kLevels; ++n) {
    const std::string level = "Level" + std::to_string(n);
    SCOPED_TRACE(level);
    float finished[4] = {0, 0, 0, 0};
    bool all = true;
    for (int k = 1; k <= 3; ++k) {
      const std::string name = "Level_" + std::to_string(n) + "_" + std::to_string(k);
      const auto bytes = ng::files::readBytes(folder + name + ".ghost");
      if (!bytes) {
        ADD_FAILURE() << level << " has no ghost " << name << ".ghost: record it with `tools/record-ghosts " << level
                      << "`";
        all = false;
        continue;
      }
      const ghostfile::ReadResult r = ghostfile::decode(*bytes);
      ASSERT_TRUE(r.ok()) << ghostfile::describe(name, r.fault);
      EXPECT_EQ(r.file->name, name) << "the recording's name";
      finished[k] = r.file->finishedTime;
    }
    if (all) {
      const std::array<int, 3> row = RecordingManager::orderRow(n);
      EXPECT_GT(finished[row[0]], finished[row[1]]) << "opponent " << row[1] << " finishes ahead of " << row[0];
      EXPECT_GT(finished[row[1]], finished[row[2]]) << "opponent " << row[2] << " finishes ahead of " << row[1];
    }
    EXPECT_FALSE(stale.count(level)) << level << "'s ghosts were recorded on another version of its scene: record "
                                     << "them again with `tools/record-ghosts " << level << "`";
  }
}

// In a scratch copy of the tool, the descriptions, the scenes and the ghosts, a hand edit of one scene
// makes that level's ghosts stale, and so does a missing ghost file; the other levels stay current.
TEST(RaceLevels, AChangedSceneOrAMissingGhostMakesTheLevelStale) {
  namespace fs = std::filesystem;
  ngtest::TempDir root;
  const fs::path src = fs::path(kAssets).parent_path();
  fs::create_directories(root.file("tools"));
  fs::copy_file(src / "tools/record-ghosts", root.file("tools/record-ghosts"));
  fs::copy(src / "tools/levels", root.file("tools/levels"), fs::copy_options::recursive);
  fs::create_directories(root.file("assets"));
  fs::copy(src / "assets/scenes", root.file("assets/scenes"), fs::copy_options::recursive);
  fs::copy(src / "assets/Zu_Replays", root.file("assets/Zu_Replays"), fs::copy_options::recursive);
  {
    std::ofstream edit(root.file("assets/scenes/Level5.json"), std::ios::app);
    edit << " ";
  }
  fs::remove(root.file("assets/Zu_Replays/ReplaysContainer/AllReplays/Level_9_2.ghost"));
  const std::string list = root.file("stale.txt");
  const std::string cmd = "python3 '" + root.file("tools/record-ghosts") + "' --stale > '" + list + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_EQ(ng::files::readText(list).value_or(""), "Level5\nLevel9\n");
}

TEST(RaceLevels, EverySlotOfTheMapOpensALevelOnTheBuildList) {
  const auto scenes = readJson(kAssets + "/project.json").at("scenes").get<std::vector<std::string>>();
  std::set<int> seen;
  for (int slot = 1; slot <= kLevels; ++slot) {
    const std::string name = "Level" + std::to_string(LevelOrder::levelOrders[size_t(slot)]);
    SCOPED_TRACE(name);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), name), scenes.end());
    EXPECT_TRUE(std::filesystem::exists(kAssets + "/scenes/" + name + ".json"));
    seen.insert(LevelOrder::levelOrders[size_t(slot)]);
  }
  EXPECT_EQ(seen.size(), size_t(kLevels));
}

// The components that make each kind of hazard and machinery of a race, as the levels' pieces carry them.
TEST(RaceLevels, EveryKindOfHazardMachineryAndEffectIsInThreeLevelsAtLeast) {
  const std::vector<std::string> kinds = {
      // hazards and their triggers
      "NewHammerEffect", "HammerEffect", "HammerCannons", "RotatingHammer", "RotatingCannons",
      "RotatingCannonsCoroutine", "NewRotatingCannons", "CannonTrigger", "CannonShoot", "RotatingRollingGuage",
      "SideRolling", "SlidingDoorEffect", "MoveCubeTrigger", "MoveCubeTriggerOld", "RotateToTrigger", "ScaleToTrigger",
      // machinery: designer triggers, breakables, blast cars, mines, containers, zones
      "TriggerEvent", "ContainerAnimation", "ContainerRotateAnimationControl", "ContainerRotateUp", "CarBlastEffect",
      "DisableObject", "minesScript", "RampDownAnimatorControl", "TriggerAnimationScript", "HideAndSeek",
      "TriggerFeatures", "Box",
      // effects
      "GlowColorLerp", "MatOffsetManipulator", "TextureOffset", "Offset", "Siren", "FlashingLight",
      "ScriptFlashingLight", "FlashingLight1", "MaskEffect", "CheckParticle", "KillParticleEffect", "DestroyGameObject",
      "MeshOffInHeirarchy", "Seagull_Sound", "FlyDownTrigger", "SunShaftFollow", "ColorRefGroundBricks",
      "FollowTargetForParticle"};
  std::map<std::string, int> uses;
  for (const Level& l : levels())
    for (const std::string& t : l.pieceTypes()) ++uses[t];
  for (const std::string& k : kinds) EXPECT_GE(uses[k], 3) << k;
}

// A measure of a level (by scene number), averaged over each run of three slots of the map, never falls
// from one run to the next.
void expectNeverFallsAlongTheMap(const std::function<double(int)>& measure) {
  double last = 0;
  for (int run = 0; run < kLevels / 3; ++run) {
    double sum = 0;
    for (int i = 1; i <= 3; ++i) sum += measure(LevelOrder::levelOrders[size_t(run * 3 + i)]);
    SCOPED_TRACE("slots " + std::to_string(run * 3 + 1) + " to " + std::to_string(run * 3 + 3));
    EXPECT_GE(sum / 3, last);
    last = sum / 3;
  }
}

// Hazards per kilometre, averaged over each run of three slots of the map, never fall from one run to the
// next: difficulty follows the map, not the scene's number.
TEST(RaceLevels, HazardsPerKilometreRiseAlongTheMap) {
  const std::set<std::string> effects = {"GlowColorLerp", "MatOffsetManipulator", "TextureOffset", "Offset", "Siren",
                                         "FlashingLight", "ScriptFlashingLight", "FlashingLight1", "MaskEffect",
                                         "CheckParticle", "KillParticleEffect", "DestroyGameObject",
                                         "MeshOffInHeirarchy", "Seagull_Sound", "FlyDownTrigger", "SunShaftFollow",
                                         "ColorRefGroundBricks", "FollowTargetForParticle", "Light", "ParticleSystem"};
  auto perKm = [&](int number) {
    const Level& l = levels()[size_t(number - 1)];
    int hazards = 0;
    if (const nlohmann::json* pieces = l.at("Pieces"))
      for (const auto& piece : pieces->at("children")) {
        std::vector<std::pair<std::string, const nlohmann::json*>> inside;
        const nlohmann::json one = nlohmann::json::array({piece});
        collect(one, "", inside);
        bool hazard = false;
        for (const auto& [p, o] : inside)
          if (o->contains("components"))
            for (const auto& c : o->at("components")) {
              const std::string t = c.at("type");
              if (t != "BoxCollider" && t != "MeshRenderer" && t != "SphereCollider" && t != "Rigidbody" &&
                  t != "Animation" && t != "Animator" && !effects.count(t))
                hazard = true;
            }
        hazards += hazard;
      }
    return hazards / (l.at("Finish")->at("position")[0].get<double>() / 1000.0);
  };
  expectNeverFallsAlongTheMap(perKm);
}

// The lowest autopilot setting that still wins against the ghosts (the recording tool's survey, which the
// level ride tests hold the game to), averaged over each run of three slots, never falls from one run to
// the next.
TEST(RaceLevels, TheLowestWinningAutopilotSettingRisesAlongTheMap) {
  const nlohmann::json manifest = readJson(kDescriptions + "/ghosts.json");
  auto lowestWin = [&](int number) {
    const std::string level = "Level" + std::to_string(number);
    if (!manifest.contains(level) || !manifest.at(level).contains("autopilot")) {
      ADD_FAILURE() << level << " has no autopilot results: record it with `tools/record-ghosts " << level << "`";
      return 0;
    }
    const auto places = manifest.at(level).at("autopilot").at("places").get<std::vector<int>>();
    const auto first = std::find(places.begin(), places.end(), 1);
    EXPECT_NE(first, places.end()) << level << ": no setting wins";
    return int(first - places.begin()) + 1;
  };
  expectNeverFallsAlongTheMap(lowestWin);
}

}  // namespace
