/*
 * Checks the map's parts one at a time: pointer looks and transitions, the drag, the looping
 * tiles, the moving props and the older strip map. Most tests build a small scene from JSON text,
 * step so that its components start, then set fields or call methods directly and read back flags
 * and positions. Loops that rebuild a scene drop the old engine or the old objects first, because
 * parts are looked up by name and a leftover of the same name could be found instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"
#include "progression/GpsPointerScript.h"
#include "progression/LevelProgressionManager.h"
#include "progression/LevelSelectionScrollController.h"
#include "progression/LevelsMap.h"
#include "progression/map_fixture.h"
#include "rider/Touchpad.h"

namespace {

using maptest::MapTest;

// One pointer with every part, ordinary or boss, without a map around it.
std::string pointerJson(bool boss, bool sparkles = true) {
  // The refs are paths from the root object P and match the children listed further down. Lock
  // starts active just on an ordinary pointer, while the number, the back light and the ice start
  // active on both kinds.
  std::string s = R"({"objects": [{"name": "P", "components": [{"type": "MeshRenderer", "mesh": "sphere"},
      {"type": "BoxCollider"}, {"type": "GpsPointerScript", "isBossPointer": )" +
                  std::string(boss ? "true" : "false") + R"(, "lockedPointer": {"ref": "P/Lock"},
      "brokenPointer": {"ref": "P/Broken"}, "backLight": {"ref": "P/BackLight"}, "levelNumText": {"ref": "P/Number"},
      "star": {"ref": "P/Star"}, "cubeToShatter": {"ref": "P/Cube"}, "lockedIceCube": {"ref": "P/Ice"})";
  // Without sparkles both this ref and the child below are left out, so the field stays unset
  // instead of naming a missing object.
  if (sparkles) s += R"(, "trainglesParticle": {"ref": "P/Sparkles"})";
  s += R"(}], "children": [
      {"name": "Lock", "active": )" + std::string(boss ? "false" : "true") + R"(},
      {"name": "Broken", "active": false}, {"name": "BackLight"},
      {"name": "Number", "components": [{"type": "TextMesh", "text": "1"}]},
      {"name": "Star", "active": false},
      {"name": "Cube", "active": false, "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
      {"name": "Ice", "components": [{"type": "MeshRenderer", "mesh": "cube"}]})";
  if (sparkles) s += R"(, {"name": "Sparkles"})";
  s += "]}]}";
  return s;
}

class PointerTest : public MapTest {
 protected:
  GpsPointerScript* make(bool boss, bool sparkles = true) {
    build(pointerJson(boss, sparkles));
    GpsPointerScript* p = ng::SceneObject::find("P")->getComponent<GpsPointerScript>();
    // The pointer's first frame runs before a test sets a look, so its own start cannot overwrite
    // that look later.
    step();
    return p;
  }
  static bool shown(const char* name) {
    ng::SceneObject* o = ng::SceneObject::find(name);
    return o && o->activeSelf();
  }
  static bool iceDrawn() { return ng::SceneObject::find("Ice")->getComponent<ng::MeshRenderer>()->enabled(); }
};

TEST_F(PointerTest, LooksOfOrdinaryAndBossPointers) {
  struct Case {
    bool boss;
    const char* look;
    bool lock, number, star, ice, ownMesh, collider, locked, completed;
  };
  // An ordinary completed pointer swaps lock and number for the star and keeps its own mesh. A
  // boss one shows lock, number and star together, keeps the ice and hides its own mesh.
  const Case cases[] = {
      {false, "locked", true, true, false, true, true, true, true, false},
      {false, "unlocked", false, true, false, false, true, true, false, false},
      {false, "completed", false, false, true, false, true, true, false, true},
      {true, "locked", false, true, false, true, true, true, true, false},
      {true, "unlocked", false, true, false, true, true, true, false, false},
      {true, "completed", true, true, true, true, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.boss ? "boss " : "ordinary ") + c.look);
    engine_.reset();
    startEngine();
    GpsPointerScript* p = make(c.boss);
    // Turned off beforehand, so that a collider found on afterwards was enabled by the look under
    // test.
    ng::SceneObject::find("P")->getComponent<ng::BoxCollider>()->setEnabled(false);
    if (std::string(c.look) == "locked") p->setPointerLocked();
    if (std::string(c.look) == "unlocked") p->setPointerUnLocked();
    if (std::string(c.look) == "completed") p->setPointerCompleted();
    EXPECT_EQ(shown("Lock"), c.lock);
    EXPECT_EQ(shown("Number"), c.number);
    EXPECT_EQ(shown("Star"), c.star);
    EXPECT_EQ(iceDrawn(), c.ice);
    EXPECT_EQ(ng::SceneObject::find("P")->getComponent<ng::MeshRenderer>()->enabled(), c.ownMesh);
    // Only the unlocked look turns the collider on.
    EXPECT_EQ(ng::SceneObject::find("P")->getComponent<ng::BoxCollider>()->enabled(),
              std::string(c.look) == "unlocked");
    EXPECT_EQ(p->isLocked, c.locked);
    EXPECT_EQ(p->isCompleted, c.completed);
  }
}

TEST_F(PointerTest, TransitionTimes) {
  struct Case {
    const char* name;
    bool boss, camMoving, toCompleted, sparkles;
    float seconds;
  };
  // A shatter opens the pointer after 0.25 s. During the first-visit camera move 2 s are added,
  // which gives 2.25 s.
  const Case cases[] = {
      {"shatter", false, false, false, true, 0.25f},
      {"shatter during the first-visit camera move", false, true, false, true, 2.25f},
      {"boss shatter without sparkles", true, false, false, false, 0.25f},
      {"star fly-in", false, false, true, true, 2.05f},
      {"boss star fly-in", true, false, true, true, 2.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.reset();
    maptest::resetStatics();
    startEngine();
    GpsPointerScript* p = make(c.boss, c.sparkles);
    // Kept as a handle because the object is destroyed later; get then gives null where a raw
    // pointer would dangle.
    ng::Handle<ng::SceneObject> cube = p->cubeToShatter;
    LevelProgressionManager::isCamMovingAtFirst = c.camMoving;
    const float t0 = ng::Time::time();
    if (c.toCompleted) p->setPointerUnLocked();
    if (c.toCompleted) p->transitionToCompleted();
    else p->transitionToUnlocked();
    // The transition clears the flag within the call itself, before a frame has passed.
    EXPECT_FALSE(LevelProgressionManager::isCamMovingAtFirst);
    float done = stepUntil([&] { return c.toCompleted ? p->isCompleted : !p->isLocked; }, 4) - t0;
    EXPECT_NEAR(done, c.seconds, 2.5f / 60.0f);
    if (!c.toCompleted) {
      EXPECT_TRUE(cube->activeSelf());
      EXPECT_EQ(shown("Lock"), false);
      if (c.sparkles) {
        EXPECT_TRUE(shown("Sparkles"));
      }
      // The shattered cube stays for a while and is then destroyed, not just hidden, within about
      // 3 s.
      stepSeconds(3.1f);
      EXPECT_EQ(cube.get(), nullptr);
    } else {
      EXPECT_TRUE(shown("Star"));
      EXPECT_EQ(shown("Lock"), c.boss);
      EXPECT_EQ(ng::SceneObject::find("P")->getComponent<ng::MeshRenderer>()->enabled(), !c.boss);
    }
  }
}

// ---- Drag, tile and props.

class DragTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // The holder rests at x = 100 rather than 0, so a limit or return point that ignored the rest
    // position would show.
    build(R"({"objects": [{"name": "Holder", "position": [100, 0, 0]},
      {"name": "Pad", "components": [{"type": "Touchpad"}]},
      {"name": "Drag", "components": [{"type": "LevelSelectionScrollController",
        "touchpadHorizontal": {"ref": "Pad"}, "LevelsWorldHolder": {"ref": "Holder"}}]}]})");
    pad = ng::SceneObject::find("Pad")->getComponent<Touchpad>();
    holder = &ng::SceneObject::find("Holder")->transform();
    drag = ng::SceneObject::find("Drag")->getComponent<LevelSelectionScrollController>();
    step();
  }
  // One frame with this pad value; the pad's own frame step would clear it, so it is held off.
  void frame(float v, bool pressed) {
    pad->setEnabled(false);
    pad->horizontalValue = v;
    pad->isPressed = pressed;
    step();
  }
  Touchpad* pad = nullptr;
  ng::Transform* holder = nullptr;
  LevelSelectionScrollController* drag = nullptr;
};

TEST_F(DragTest, MovesOnlyFromTwoSecondsWithinItsLimitsAndSpringsBackOncePerRelease) {
  frame(-10, true);
  EXPECT_EQ(holder->position().x, 100);
  // The pad is still pressed, so its value goes to 0 to keep the holder at rest while the wait
  // runs past two seconds.
  pad->horizontalValue = 0;
  stepSeconds(2.05f);
  ASSERT_TRUE(drag->positionSet);
  EXPECT_EQ(drag->scrollLimit, 100 - 1050);
  struct Step {
    float v;
    bool pressed;
    float x;
  };
  // Starting at 100: -10 * 10 leads to 0, then -50 counts as -30 and leads to -300. The limit of
  // -950 is compared with the position before the move, so -800 may still go to -1100, and from
  // there the same value does nothing.
  const Step steps[] = {
      {-10, true, 0},      // left: x + v * 10
      {-50, true, -300},   // clamped to -30
      {0, true, -300},     // a still finger does not spring back
      {20, true, -200},    // right, while left of the rest position less 50
      {-30, true, -500}, {-30, true, -800}, {-30, true, -1100},
      {-30, true, -1100},  // past the limit: no move
  };
  for (const Step& s : steps) {
    frame(s.v, s.pressed);
    EXPECT_FLOAT_EQ(holder->position().x, s.x) << s.v;
  }
  frame(0, false);
  EXPECT_TRUE(drag->resettingToOrgPos);
  stepSeconds(1.0f);
  EXPECT_NEAR(holder->position().x, 100, 0.01);
  // A second release without a new left drag starts no tween.
  holder->setPosition({-300, 0, 0});
  frame(0, false);
  stepSeconds(1.0f);
  EXPECT_FLOAT_EQ(holder->position().x, -300);
  // A right drag near the rest position does not move.
  holder->setPosition({80, 0, 0});
  // The right drag needs a position left of 100 - 50 = 50, and 80 is past that.
  frame(40, true);
  EXPECT_FLOAT_EQ(holder->position().x, 80);
}

TEST_F(MapTest, TheDragIsBlockedWhileTheMapTransitionsOrZooms) {
  save({2, 2, 1, 0});
  LevelProgressionManager* m = openMap();
  ASSERT_NE(m, nullptr);
  auto* drag = LevelSelectionScrollController::instance.get();
  ASSERT_NE(drag, nullptr);
  // At 2.5 s the drag's own two-second wait is over, so the transition is what holds the holder
  // still.
  stepSeconds(2.5f);
  ASSERT_TRUE(m->levelTransitioning);
  const float x = drag->LevelsWorldHolder->position().x;
  Touchpad* pad = drag->touchpadHorizontal.get();
  pad->setEnabled(false);
  pad->horizontalValue = -20;
  pad->isPressed = true;
  step(3);
  EXPECT_FLOAT_EQ(drag->LevelsWorldHolder->position().x, x);
}

TEST_F(MapTest, TilesJumpForwardAndAgainASecondLater) {
  build(R"({"objects": [{"name": "Tile", "position": [-4400, 0, 0], "components": [{"type": "LoopLevelMap"}]},
    {"name": "Low", "position": [-20000, 0, 0], "components": [{"type": "LoopLevelMap"}]}]})");
  ng::Transform& tile = ng::SceneObject::find("Tile")->transform();
  ng::Transform& low = ng::SceneObject::find("Low")->transform();
  step();
  // -4400 is not far enough to jump, while -4501 is. One jump adds 6650 and no more, so -20000
  // becomes -13350, which is still far enough for another.
  EXPECT_FLOAT_EQ(tile.position().x, -4400);
  EXPECT_FLOAT_EQ(low.position().x, -20000 + 6650);
  tile.setPosition({-4501, 0, 0});
  step();
  EXPECT_FLOAT_EQ(tile.position().x, -4501 + 6650);
  // The second jump comes about a second after the first: still absent at 0.9 s, there by 1.1 s.
  stepSeconds(0.9f);
  EXPECT_FLOAT_EQ(low.position().x, -20000 + 6650);
  stepSeconds(0.2f);
  EXPECT_FLOAT_EQ(low.position().x, -20000 + 2 * 6650);
}

TEST_F(MapTest, PropsStartFromOneFlagAndTurnAtTaggedVolumes) {
  struct Start {
    const char* flags;
    bool moves;
  };
  for (Start s : {Start{R"("rightTurn": true)", true}, Start{R"("leftTurn": true, "forwardTurn": true)", false},
                  Start{"", false}}) {
    SCOPED_TRACE(s.flags);
    engine_.reset();
    startEngine();
    std::string flags = *s.flags ? std::string(", ") + s.flags : "";
    build(R"({"objects": [{"name": "Car", "components": [{"type": "LevelSelectionPropAnim",
      "vehicle": {"ref": "Car"}, "speed": 60)" + flags + "}]}]}");
    step(31);
    EXPECT_EQ(ng::SceneObject::find("Car")->transform().position().x > 20, s.moves);
  }
  engine_.reset();
  startEngine();
  build(R"({"objects": [{"name": "Car", "components": [{"type": "LevelSelectionPropAnim",
      "vehicle": {"ref": "Car"}, "speed": 60, "rightTurn": true}]},
    {"name": "V", "tag": "Untagged", "components": [{"type": "BoxCollider"}]}]})");
  step();
  auto* prop = ng::SceneObject::find("Car")->getComponent<LevelSelectionPropAnim>();
  ng::Collider* volume = ng::SceneObject::find("V")->getComponent<ng::Collider>();
  struct Turn {
    const char* tag;
    bool left, right, forward, backward;
    float yaw;
  };
  // The rows run in order on the same prop. Each volume replaces the four flags as a whole, and
  // Stop clears them. A right volume sets take_Forward, not take_Right.
  const Turn turns[] = {{"LeftTrigger", true, false, false, false, -90},
                        {"RightTrigger", false, false, true, false, 90},
                        {"ForwardTrigger", false, false, true, false, 0},
                        {"BackwardTrigger", false, false, false, true, 0},
                        {"Stop", false, false, false, false, 0}};
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.tag);
    volume->object().setTag(t.tag);
    // Called directly, so the volume needs no overlap with the car and no time passes between
    // rows.
    prop->onTriggerEnter(*volume);
    EXPECT_EQ(prop->take_Left, t.left);
    EXPECT_EQ(prop->take_Right, t.right);
    EXPECT_EQ(prop->take_Forward, t.forward);
    EXPECT_EQ(prop->take_Backward, t.backward);
  }
  // A second backward volume within 2 s is ignored; after 2 s it toggles the yaw back.
  volume->object().setTag("BackwardTrigger");
  // The -180 comes from the BackwardTrigger row; Stop left it alone, and no frame has run since,
  // so the two-second pause still holds.
  EXPECT_EQ(prop->newRotation, -180);
  prop->onTriggerEnter(*volume);
  EXPECT_EQ(prop->newRotation, -180);
  stepSeconds(2.1f);
  prop->onTriggerEnter(*volume);
  EXPECT_EQ(prop->newRotation, 0);
}

// ---- The older 2D map.

class LevelsMapTest : public MapTest {
 protected:
  // The map's own scene with another shown level and testing switch, as a scene would author them.
  LevelsMap* open(int selected, bool testing = true) {
    // Removing the roots takes their children along. It is done at once, so the lookup of Strip
    // below cannot find the one from an earlier open.
    for (ng::SceneObject* o : engine().liveObjects())
      if (!o->transform().parent()) ng::destroyImmediate(o);
    std::string text = ng::files::readText(ng::Assets::fullPath("scenes/LevelsMapTest.json")).value_or("");
    // Replaces the first match and reports a text that is not there, so a change in the scene's
    // wording fails here instead of testing the wrong level.
    auto swap = [&](const std::string& from, const std::string& to) {
      size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    swap("\"selectedLevel\": 1", "\"selectedLevel\": " + std::to_string(selected));
    swap("\"testing\": true", testing ? "\"testing\": true" : "\"testing\": false");
    build(text);
    LevelsMap* m = ng::SceneObject::find("Strip")->getComponent<LevelsMap>();
    step();
    return m;
  }
};

TEST_F(LevelsMapTest, IndicesForTheShownLevel) {
  struct Case {
    int selected, index, completed, shift;
  };
  // Levels 32 and 60 wrap round the 30 buttons to indices 2 and 30. lvlCompleted is the index less
  // one, apart from the 31 row, where the index stays 31 and the completed count is 0.
  const Case cases[] = {{1, 1, 0, 25}, {10, 10, 9, 25}, {30, 30, 29, 25},
                        {31, 31, 0, 25}, {32, 2, 1, 25}, {60, 30, 29, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    LevelsMap* m = open(c.selected);
    EXPECT_EQ(m->buttonCount(), 30);
    EXPECT_EQ(m->indexSelectedLevel, c.index);
    EXPECT_EQ(m->lvlCompleted, c.completed);
    EXPECT_EQ(m->targetShift, c.shift);
  }
}

TEST_F(LevelsMapTest, PreviousLevelDecidesTheNewLevelAnimationAndTestingSkipsTheLoad) {
  // A value that differs from 5, so the first open counts as a change. That open stores 5, and the
  // second finds nothing new.
  LevelsMap::PreviousLevel = 0;
  LevelsMap* m = open(5);
  EXPECT_TRUE(m->levelChanged);
  EXPECT_EQ(LevelsMap::PreviousLevel, 5);
  m = open(5);
  EXPECT_FALSE(m->levelChanged);
  ng::LogCapture log;
  stepSeconds(3.0f);
  EXPECT_TRUE(m->loadReached());
  EXPECT_FALSE(log.contains("Loaded from Here"));
  EXPECT_EQ(ng::Prefs::getInt("home"), 1);
  EXPECT_EQ(ng::Prefs::getInt("firstTime"), 1);
  // Level 1 grows the marker in and asks for the slot's scene about 2.25 s after the first frame.
  m = open(1, false);
  const float t0 = ng::Time::time();
  // The capture is the one from above, which was just checked to hold no such line, so the first
  // hit comes from this open.
  float t = stepUntil([&] { return log.contains("Loaded from Here"); }, 4) - t0;
  EXPECT_NEAR(t, 2.25f, 3.0f / 60.0f);
}

}  // namespace
