/*
 * Most of these tests write saved progress, open the map scene for one frame and then check the
 * pointers, the saved values, the log and the active scene. MapTest supplies save, openMap and
 * stepUntil, and the timed checks step frame by frame against game time. The map's statics outlive
 * a scene, so a loop that opens the map again resets them first and only then sets flags and
 * saves. The slot to scene mapping is checked without opening the map at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "flow/SceneLoaders.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/text_mesh.h"
#include "progression/LevelOrder.h"
#include "progression/map_fixture.h"
#include "support/shipped_copy.h"
#include "support/shipped_copy.h"

namespace {

using maptest::MapTest;
using maptest::Saved;

enum Look { Locked, Unlocked, Completed };
Look lookOf(const GpsPointerScript* p) {
  return p->isCompleted ? Completed : (p->isLocked ? Locked : Unlocked);
}

TEST(MapSlots, EverySlotPlaysItsSceneOnce) {
  std::set<std::string> scenes;
  for (int slot = 1; slot <= 42; ++slot) {
    const std::string scene = LevelProgressionManager::sceneForSlot(slot);
    // The order table is indexed by the slot itself, from 1 to 42, so its element 0 is not read
    // here.
    EXPECT_EQ(scene, "Level" + std::to_string(LevelOrder::levelOrders[static_cast<size_t>(slot)])) << slot;
    scenes.insert(scene);
  }
  // A set keeps one copy of equal names, so 42 entries mean that no two slots share a scene.
  EXPECT_EQ(scenes.size(), 42u);
}

class LoadingHelperSlots : public MapTest {};

// The opener that runs without the map asks for the same scene as the map for every slot.
TEST_F(LoadingHelperSlots, OpensTheMapsSceneForEverySlot) {
  for (int slot = 1; slot <= 42; ++slot) {
    ng::Prefs::setInt("targetLevelIndex", slot);
    ng::LogCapture log;
    // The checks below follow without a step, so the helper has to read the saved slot and ask for
    // the scene while it is being added.
    ng::SceneObject::create("Opener")->addComponent<LoadingHelper>();
    const std::string scene = LevelProgressionManager::sceneForSlot(slot);
    // Every slot's level is in the build.
    EXPECT_FALSE(log.contains("couldn't be loaded")) << slot << " " << scene;
    EXPECT_EQ(GlobalValues::targetLevelIndex, slot);
  }
}

class MapLoadTest : public MapTest {};

// The map's own level load, on the replay path, for the first, a middle and the last slot.
TEST_F(MapLoadTest, TheReplayPathLoadsTheSlotsSceneOnce) {
  for (int slot : {2, 21, 42}) {
    SCOPED_TRACE(slot);
    maptest::resetStatics();
    save({slot, slot, 0, 0});
    ng::LogCapture log;
    openMap();
    // The wait covers the zoom and the load request, and the count of 1 also rules out a second
    // request within it.
    stepSeconds(5.5f);
    EXPECT_EQ(log.count("Loaded from Here : " + std::to_string(slot)), 1);
    EXPECT_EQ(engine().activeScene().name, LevelProgressionManager::sceneForSlot(slot));
    EXPECT_EQ(ng::Prefs::getInt("home"), 1);
    EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex"), slot);
  }
}

// One opening of the map. The indices count from 0, so slot 5 is current 4 and previous 3, while
// slot 1 wraps round to previous 41.
struct PathCase {
  const char* name;
  Saved saved;
  bool home;
  int current, previous;
  Look currentLook, previousLook;
  int completedBefore;  // pointers 0 .. completedBefore - 1 are completed
  bool themeMoved;
};

TEST_F(MapTest, PathsAreFixedBeforeTheFirstFrame) {
  // Saved lists slot, count, complete flag and failed flag. The count keeps growing over rounds of
  // 42 slots: 43 is slot 1 in the second round, 85 is 2 * 42 + 1 and so slot 1 in the third, and
  // 86 is slot 2 in the third.
  const PathCase cases[] = {
      {"won", {5, 5, 1, 0}, false, 4, 3, Locked, Unlocked, 3, false},
      {"replay", {5, 5, 0, 0}, false, 4, 3, Unlocked, Completed, 4, false},
      {"replay after home on level 1", {1, 1, 0, 1}, true, 0, 41, Unlocked, Locked, 0, false},
      {"first visit", {1, 1, 0, 0}, false, 0, 41, Locked, Locked, 0, false},
      // After the last slot the pointers before the previous one include the current, which the
      // transition then opens.
      {"slot 1 after slot 42", {1, 43, 1, 0}, false, 0, 41, Completed, Unlocked, 41, true},
      {"second return to slot 1", {1, 85, 1, 0}, false, 0, 41, Completed, Unlocked, 41, false},
      {"slot 2 at count 86", {2, 86, 1, 0}, false, 1, 0, Locked, Unlocked, 0, true},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    maptest::resetStatics();
    // This has to come after resetStatics, which clears the flag, and before the map opens.
    LevelProgressionManager::isHomeButtonPressed = c.home;
    save(c.saved);
    LevelProgressionManager* m = openMap();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->currentLevelPointerIndex, c.current);
    EXPECT_EQ(m->previousPointerIndex, c.previous);
    EXPECT_EQ(lookOf(pointer(c.current)), c.currentLook);
    EXPECT_EQ(lookOf(pointer(c.previous)), c.previousLook);
    // With 41 completed this covers pointers 0 to 40, among them the current pointer 0, which is
    // why those rows expect it Completed.
    for (int i = 0; i < c.completedBefore; ++i) EXPECT_EQ(lookOf(pointer(i)), Completed) << i;
    EXPECT_EQ(m->levelChanged, c.saved.complete == 1);
    // The won path clears the flag at once.
    EXPECT_EQ(ng::Prefs::getInt("isLevelComplete"), 0);
    ng::Transform* first = m->firstTheme.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->localPosition().x == m->firstThemeLastValue, c.themeMoved);
    // On the won path the number checked is that of the level just finished: count 43 puts 42 on
    // pointer 41. Otherwise the current pointer shows the count itself.
    if (c.saved.complete == 1) {
      EXPECT_EQ(pointer(c.previous)->levelNumText->text, std::to_string(c.saved.count - 1));
    } else {
      EXPECT_EQ(pointer(c.current)->levelNumText->text, std::to_string(c.saved.count));
    }
  }
}

TEST_F(MapTest, TheWonPathPlaysItsTimelineAndLoadsOnce) {
  save({2, 2, 1, 0});
  ng::LogCapture log;
  LevelProgressionManager* m = openMap();
  ASSERT_NE(m, nullptr);
  // openMap has already run one frame, so the times below count from the end of that frame.
  const float t0 = ng::Time::time();
  GpsPointerScript* prev = pointer(0);
  GpsPointerScript* cur = pointer(1);
  ng::SceneObject* prevStar = prev->star.get();
  // The limit runs from the moment of the call, but the result counts from t0. A timeout stays -1,
  // which no expected time comes near, so a missed event fails its check.
  auto at = [&](auto cond, float within) {
    float t = stepUntil(cond, within);
    return t < 0 ? -1.0f : t - t0;
  };
  // stepUntil looks between frames, so an event is noticed at a frame boundary and the checks
  // allow two or three frames.
  const float frame = 1.0f / 60.0f;
  EXPECT_NEAR(at([&] { return m->levelTransitioning; }, 2), 0.5f, 2 * frame);
  EXPECT_NEAR(at([&] { return prevStar->activeSelf(); }, 3), 2.0f, 2 * frame);
  EXPECT_NEAR(at([&] { return prev->transform().find("MapWinEffect") != nullptr; }, 3), 4.0f, 2 * frame);
  EXPECT_EQ(cur->levelNumText->text, "2");
  EXPECT_NEAR(at([&] { return log.contains("Cube to Shatter."); }, 4), 7.25f, 3 * frame);
  EXPECT_NEAR(at([&] { return !cur->isLocked; }, 1), 7.5f, 3 * frame);
  EXPECT_TRUE(prev->isCompleted);
  EXPECT_NEAR(at([&] { return m->zoomInOnPoint; }, 5), 11.25f, 3 * frame);
  // home is still unset when the camera starts to zoom in and is 1 by the time the load is asked
  // for, 3.5 s later.
  EXPECT_EQ(ng::Prefs::getInt("home", 0), 0);
  EXPECT_NEAR(at([&] { return log.contains("Loaded from Here : 2"); }, 5), 14.75f, 3 * frame);
  EXPECT_EQ(ng::Prefs::getInt("home", 0), 1);
  stepSeconds(3.0f);
  EXPECT_EQ(log.count("Loaded from Here"), 1);
  EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex"), 2);
  EXPECT_EQ(ng::Prefs::getInt("isLevelComplete"), 0);
}

TEST_F(MapTest, AnAdvanceDuringTheTransitionSpeedsItUpAndLoadsOnce) {
  save({3, 3, 1, 0});
  ng::LogCapture log;
  LevelProgressionManager* m = openMap();
  ASSERT_NE(m, nullptr);
  // The transition starts at about 0.5 s, so after 3 s the advance request falls inside it.
  stepSeconds(3.0f);
  ASSERT_TRUE(m->levelTransitioning);
  m->advanceToNextLevel();
  stepSeconds(1.0f);
  EXPECT_GT(ng::Time::timeScale(), 1.2f);
  EXPECT_LE(ng::Time::timeScale(), 2.0f);
  stepUntil([&] { return !m->levelTransitioning; }, 12);
  step(2);
  EXPECT_EQ(ng::Time::timeScale(), 1.0f);
  stepSeconds(5.0f);
  EXPECT_EQ(log.count("Loaded from Here : 3"), 1);
  // The transition's own final request only logs.
  EXPECT_EQ(log.count("Advance to next Level Called"), 2);
}

TEST_F(MapTest, SavedSlotsOutsideTheMapOpenSlotOne) {
  struct Case {
    const char* name;
    int slot;
    const char* text;
    const char* logged;
  };
  const Case cases[] = {{"zero", 0, nullptr, "saved 0"},
                        {"above the last", 43, nullptr, "saved 43"},
                        {"negative", -1, nullptr, "saved -1"},
                        {"not a number", 0, "seven", "\"seven\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    maptest::resetStatics();
    save({c.slot, 3, 0, 0});
    // Written after save, so the text replaces the integer stored under the same key.
    if (c.text) ng::Prefs::setString("targetLevelIndex", c.text);
    ng::LogCapture log;
    LevelProgressionManager* m = openMap();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_EQ(m->pointerNum, 1);
    EXPECT_EQ(m->currentLevelPointerIndex, 0);
    EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex"), 1);
    EXPECT_EQ(lookOf(pointer(0)), Unlocked);
  }
}

TEST_F(MapTest, ALevelCountBelowOneIsUsedAsRead) {
  save({4, 0, 0, 0});
  ng::LogCapture log;
  LevelProgressionManager* m = openMap();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(log.contains("Level count 0 is below 1"));
  // The count is not brought into range as a slot is: the 0 reaches the shared value and the label
  // of pointer 3 unchanged.
  EXPECT_EQ(GlobalValues::currentLevelNumber, 0);
  EXPECT_EQ(pointer(3)->levelNumText->text, "0");
}

// A stopped clock snaps the world to the same place as a 60 fps frame.
TEST_F(MapTest, TheSnapWithAStoppedClockEndsWhereA60FpsSnapEnds) {
  save({30, 30, 0, 0});
  openMap();
  const float normal = worldX();
  // The second run gets fresh statics, engine and saved values, so that the time scale is the only
  // difference. TearDown sets the scale back to 1.
  maptest::resetStatics();
  engine_.reset();
  startEngine();
  save({30, 30, 0, 0});
  ng::Time::setTimeScale(0.0f);
  ASSERT_TRUE(engine().loadSceneNow("FirstScene"));
  step();
  EXPECT_FLOAT_EQ(worldX(), normal);
  ng::Transform* cur = map()->currentLevelPointer.get();
  EXPECT_LE(cur->position().x - 370.0f, -1979.0f);
}

TEST_F(MapTest, AMissingLevelSceneKeepsTheMapZoomedAndTheProgress) {
  // A build without the slot's level: the scene is off the build list and out of the shipped files.
  ngtest::ShippedCopy shipped;
  std::filesystem::remove(shipped.path() + "/scenes/Level2.json");
  auto& scenes = engine().project().scenes;
  scenes.erase(std::remove(scenes.begin(), scenes.end(), "Level2"), scenes.end());
  save({2, 2, 0, 0});
  ng::LogCapture log;
  LevelProgressionManager* m = openMap();
  ASSERT_NE(m, nullptr);
  stepSeconds(6.0f);
  EXPECT_TRUE(log.contains("Slot 2 plays \"Level2\""));
  EXPECT_EQ(engine().activeScene().name, "FirstScene");
  EXPECT_TRUE(m->zoomInOnPoint);
  ASSERT_NE(LevelSelectionUImanager::instance.get(), nullptr);
  EXPECT_FALSE(LevelSelectionUImanager::instance->splashScreen->activeSelf());
  EXPECT_EQ(ng::Prefs::getInt("targetLevelIndex"), 2);
  EXPECT_EQ(ng::Prefs::getInt("currentLevelNumber"), 2);
  stepSeconds(3.0f);
  // The line is logged once although no level was loaded, so it marks the request and not its
  // success; the extra wait shows that there is no retry.
  EXPECT_EQ(log.count("Loaded from Here"), 1);
}

TEST_F(MapTest, APointerCountOtherThan42IsLoggedAndNeverIndexedPast) {
  save({5, 5, 0, 0});
  ng::LogCapture log;
  build(R"({"objects": [{"name": "World", "components": [{"type": "LevelProgressionManager",
      "pointers": [{"ref": "World/A/B/C/P1"}, {"ref": "World/A/B/C/P2"}]}], "children": [
    {"name": "A", "children": [{"name": "B", "children": [{"name": "C", "children": [
      {"name": "P1", "components": [{"type": "GpsPointerScript"}]},
      {"name": "P2", "components": [{"type": "GpsPointerScript"}]}]}]}]}]}]})");
  step(3);
  EXPECT_TRUE(log.contains("The map holds 2 pointers, not 42"));
  // Slot 5 would be index 4, but only indices 0 and 1 exist, so the map settles on the last one.
  EXPECT_EQ(map()->currentLevelPointerIndex, 1);
}

// A press on an open pointer, picked from the map camera, only logs.
TEST_F(MapTest, APressOnAnOpenPointerLogsMouseClicked) {
  save({3, 3, 0, 0});
  LevelProgressionManager* m = openMap();
  ASSERT_NE(m, nullptr);
  step(5);
  ng::Camera* cam = m->camRef.get();
  ASSERT_NE(cam, nullptr);
  ng::Transform* cur = m->currentLevelPointer.get();
  ng::Vec3 screen = cam->worldToScreenPoint(cur->position());
  ng::LogCapture log;
  // Injected pointers count from the window's top-left.
  const float y = static_cast<float>(ng::Screen::height()) - screen.y;
  // Press and release take a frame each, so that the input sees both changes.
  ng::Input::injectPointer(screen.x, y, true);
  step();
  ng::Input::injectPointer(screen.x, y, false);
  step();
  EXPECT_EQ(log.count("mouse clicked"), 1);
}

}  // namespace
