// The level grid on a fixture: first-run store and labels, star sprites, page colours and steps, the
// locked alert and the way to the bike carousel; the mission list's buttons.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/render/screen.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/ZuButtonListener.h"
#include "progression/LevelStatusManager.h"
#include "progression/ScrollLevel.h"
#include "support/engine_fixture.h"

namespace {

// The order matters, because the grid picks by index: 0 for a locked level, 1 for an open one
// without stars, 2 to 4 for one to three stars. The five pictures differ, so a wrong index can't
// pass unseen.
const char* kSprites[] = {"images/race/cross.png", "images/race/coin.png", "images/race/star.png",
                          "images/race/panel.png", "images/race/pause.png"};

// Builds the scene text for 40 level buttons, with the stars setting spliced in. Each name "L" + n
// has to match its path in refs, because the grid finds its buttons only through those.
std::string gridScene(bool stars) {
  std::string buttons, refs, sprites;
  for (int n = 1; n <= 40; ++n) {
    // Fifteen levels to a page, five to a row, pages 1024 apart. Level 17 has page 1 and slot 1,
    // so x is 1024 + 150 - 300 = 874 and y is 100. Level 40 has page 2 and slot 9, so x is 2048 +
    // 600 - 300 = 2348 and y is 100 - 130 = -30.
    const int page = (n - 1) / 15, slot = (n - 1) % 15;
    buttons += R"(, {"name": "L)" + std::to_string(n) + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
               std::to_string(page * 1024 + (slot % 5) * 150 - 300) + ", " + std::to_string(100 - (slot / 5) * 130) +
               R"(], "sizeDelta": [110, 110]}, {"type": "UiImage"}]})";
    refs += std::string(n > 1 ? ", " : "") + R"({"ref": "Canvas/Grid/L)" + std::to_string(n) + "\"}";
  }
  for (int i = 0; i < 5; ++i) sprites += std::string(i ? ", " : "") + "\"" + kSprites[i] + "\"";
  // The grid is 3072 wide, three pages of 1024. The canvas doesn't scale with the window, so
  // positions in the tests can be compared with plain numbers.
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleWithScreenSize": false}, {"type": "RectTransform"}],
    "children": [
      {"name": "Label", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"}]},
      {"name": "Alert", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]},
      {"name": "Loading", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]},
      {"name": "Right", "components": [{"type": "RectTransform"}, {"type": "UiImage"}]},
      {"name": "Left", "components": [{"type": "RectTransform"}, {"type": "UiImage"}]},
      {"name": "Grid", "components": [{"type": "RectTransform", "sizeDelta": [3072, 600]},
        {"type": "ScrollLevel", "stars": )" + std::string(stars ? "true" : "false") + R"(,
         "textLeveNum": {"ref": "Canvas/Label"}, "alertLevelLocked": {"ref": "Canvas/Alert"},
         "loadingImage": {"ref": "Canvas/Loading"}, "rightButton": {"ref": "Canvas/Right"}, "leftButton": {"ref": "Canvas/Left"},
         "levelsImage": [)" + refs + R"(], "levelImgTexture": [)" + sprites + R"(],
         "_colors": ["#ff0000", "#00ff00", "#0000ff"]}],
       "children": [{"name": "Spacer", "components": [{"type": "RectTransform"}]})" + buttons + "]}]}]}";
}

// The three ScrollLevel fields reset here are static, so a level chosen or paging blocked in one
// test would otherwise carry over to the next.
class LevelGridTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ScrollLevel::isSetScrollable = true;
    ScrollLevel::selectedLevel = 1;
    ScrollLevel::isComingFromAreaScene = false;
  }
  ScrollLevel* makeGrid(bool stars = false) {
    build(gridScene(stars));
    grid = ScrollLevel::instance.get();
    // The material is handed over between the build and the first frame, so the background has
    // something to colour as soon as the grid runs.
    grid->bgMaterial = std::make_shared<ng::Material>("unlit");
    step();
    return grid;
  }
  // Levels count from 1, the button list from 0.
  ng::UiImage* button(int n) { return grid->levelsImage[static_cast<size_t>(n - 1)].get(); }
  // The fixture's buttons have no children of their own, so the number of children is the number
  // of labels added.
  int labels(int n) { return static_cast<int>(button(n)->transform().childCount()); }
  std::string labelText(int n) {
    auto* t = button(n)->object().getComponentInChildren<ng::Text>();
    return t ? t->text : "";
  }
  ScrollLevel* grid = nullptr;
};

TEST_F(LevelGridTest, FirstRunStoresTheLevelsAndLabelsOnlyLevelOne) {
  makeGrid();
  // The default of 9 is neither 0 nor -1, so a level that was never stored fails the check. 0
  // stands for open without stars, -1 for locked.
  EXPECT_EQ(ng::Prefs::getInt("level1", 9), 0);
  for (int n = 2; n <= 40; ++n) EXPECT_EQ(ng::Prefs::getInt("level" + std::to_string(n), 9), -1) << n;
  EXPECT_EQ(ng::Prefs::getInt("flag11"), 1);
  EXPECT_EQ(labels(1), 1);
  EXPECT_EQ(labelText(1), "1");
  for (int n = 2; n <= 40; ++n) EXPECT_EQ(labels(n), 0) << n;
  // With stars off, an open level shows picture 1 and a locked one picture 0.
  EXPECT_EQ(button(1)->sprite, grid->levelImgTexture[1]);
  EXPECT_EQ(button(2)->sprite, grid->levelImgTexture[0]);
  // find passes over inactive objects, so null here means hidden, not gone.
  EXPECT_FALSE(ng::SceneObject::find("Alert"));
  EXPECT_FALSE(ng::SceneObject::find("Right"));
  EXPECT_FALSE(ng::SceneObject::find("Left"));
}

// Stars shown: a state above 3 reads as 3; a later run keeps what the store holds.
TEST_F(LevelGridTest, StarsFollowTheSavedStates) {
  // With the flag set, the first-run fill is skipped. Otherwise it would write its own starting
  // states over the ones below.
  ng::Prefs::setInt("flag11", 1);
  const int states[] = {5, 3, 2, 1, 0, -1};
  for (int n = 1; n <= 6; ++n) ng::Prefs::setInt("level" + std::to_string(n), states[n - 1]);
  makeGrid(true);
  // The picture is the state capped at 3, plus 1: state 5 gives 4, state 0 gives 1, state -1 gives
  // 0.
  const int sprite[] = {4, 4, 3, 2, 1, 0};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(button(n)->sprite, grid->levelImgTexture[static_cast<size_t>(sprite[n - 1])]) << n;
    // A label depends only on the level being open, so state 0 gets one and -1 doesn't.
    EXPECT_EQ(labels(n), states[n - 1] >= 0 ? 1 : 0) << n;
  }
  // The cap only affects which picture is chosen: the stored 5 isn't cut down to 3.
  EXPECT_EQ(ng::Prefs::getInt("level1"), 5);
  EXPECT_EQ(labelText(3), "3");
}

TEST_F(LevelGridTest, PageColoursAtEachPageAndStepsStayOnThePages) {
  makeGrid();
  struct Case {
    float x;
    int index;
  };
  // The argument is the grid's own x, which falls by 1024 for each page to the right. The pages at
  // 0 and -1024 both give colour 0, and the one at -2048 gives 1.
  for (const Case& c : {Case{0, 0}, Case{-1024, 0}, Case{-2048, 1}}) {
    EXPECT_EQ(grid->colorIndexFor(c.x), c.index) << c.x;
  }
  // Past the pages the index still names a colour.
  EXPECT_EQ(grid->colorIndexFor(1060), 0);
  // Far past the last page the index stops at 2, the last of the three colours, so it can't run
  // off the end of the list.
  EXPECT_EQ(grid->colorIndexFor(-9000), 2);

  // Stepping: left from the first page and right past the last are ignored.
  grid->leftButtonPressed();
  stepSeconds(0.6f);
  EXPECT_FLOAT_EQ(grid->transform().localPosition().x, 0);
  // Two of the four presses move the grid, from 0 to -1024 and on to -2048. The other two find no
  // further page. The 0.6 s after each press is long enough for a page step to finish.
  for (int i = 0; i < 4; ++i) {
    grid->rightButtonPressed();
    stepSeconds(0.6f);
  }
  EXPECT_FLOAT_EQ(grid->transform().localPosition().x, -2048);
  EXPECT_EQ(grid->targetColor, 1);
  // The background fades to the page's colour and stays there.
  stepSeconds(6.0f);
  // Colour 1 in the fixture is "#00ff00", which reads as (0, 1, 0, 1). The exact comparison holds
  // only because the fade ends on the target and doesn't merely come near it.
  EXPECT_EQ(grid->bgMaterial->color(), ng::Color(0, 1, 0, 1));
  grid->leftButtonPressed();
  stepSeconds(0.6f);
  EXPECT_FLOAT_EQ(grid->transform().localPosition().x, -1024);
  EXPECT_EQ(grid->targetColor, 0);
}

TEST_F(LevelGridTest, PageStepsWaitForTheRunningOne) {
  makeGrid();
  grid->rightButtonPressed();
  stepSeconds(0.2f);
  // At 0.2 s the first step is still running. This press is dropped, not saved for later, so the
  // grid ends one page on at -1024 and not at -2048.
  grid->rightButtonPressed();
  stepSeconds(0.6f);
  EXPECT_FLOAT_EQ(grid->transform().localPosition().x, -1024);
}

TEST_F(LevelGridTest, ALockedLevelShowsTheAlertAndBlocksPaging) {
  makeGrid();
  // The first run has just stored -1 for level 2, so it is locked.
  grid->setLevel(2);
  step(2);
  // Taken through the grid's own reference, because a lookup by name would no longer find the
  // alert once it is hidden.
  ng::SceneObject* alert = &grid->alertLevelLocked->object();
  EXPECT_TRUE(alert->activeSelf());
  // This flag is what holds paging back while the alert is up. Closing the alert has to raise it
  // again, which the second press on the right button proves.
  EXPECT_FALSE(ScrollLevel::isSetScrollable);
  grid->rightButtonPressed();
  stepSeconds(0.6f);
  EXPECT_FLOAT_EQ(grid->transform().localPosition().x, 0);
  grid->canceLevelLockedAlert();
  EXPECT_FALSE(alert->activeSelf());
  grid->rightButtonPressed();
  stepSeconds(0.6f);
  EXPECT_FLOAT_EQ(grid->transform().localPosition().x, -1024);
  // Pressing a locked level doesn't choose it: the selection is still the 1 from SetUp.
  EXPECT_EQ(ScrollLevel::selectedLevel, 1);
}

TEST_F(LevelGridTest, AnOpenLevelOpensTheBikeCarousel) {
  // Without the flag, the first-run fill would lock level 7 again.
  ng::Prefs::setInt("flag11", 1);
  ng::Prefs::setInt("level7", 0);
  makeGrid();
  ng::LogCapture log;
  grid->setLevel(7);
  step(3);
  EXPECT_EQ(ScrollLevel::selectedLevel, 7);
  EXPECT_TRUE(ScrollLevel::isComingFromAreaScene);
  EXPECT_EQ(engine().activeScene().name, "BikeSelection");
  // A failed load would leave this line in the log, so its absence shows that the carousel's scene
  // was really found.
  EXPECT_FALSE(log.contains("couldn't be loaded"));
}

TEST_F(LevelGridTest, MissionListShowsEachStateAndLoadsOnlyOpenMissions) {
  LevelStatusManager::levelUnlockStatus.fill(0);
  // States 0 to 3 each have a picture of their own. 7 is outside that range, and the check below
  // only asks that such a mission doesn't look locked.
  const int states[] = {0, 1, 2, 3, 7};
  for (int i = 0; i < 5; ++i) LevelStatusManager::levelUnlockStatus[static_cast<size_t>(i)] = states[i];
  std::string buttons, refs;
  // One button for each of the 30 missions. They all start with a texture that is none of the four
  // state pictures, so a match below means the list has set it.
  for (int i = 0; i < 30; ++i) {
    buttons += std::string(i ? ", " : "") + R"({"name": "M)" + std::to_string(i) +
               R"(", "components": [{"type": "RawImage", "texture": "images/race/black_bg.png"}]})";
    refs += std::string(i ? ", " : "") + R"({"ref": "List/M)" + std::to_string(i) + "\"}";
  }
  auto roots = build(R"({"objects": [{"name": "List", "components": [{"type": "LevelStatusManager",
      "LockedButton": "images/race/cross.png", "NewButton": "images/race/star.png", "CompletedButton": "images/race/coin.png",
      "PlaneButton": "images/race/panel.png", "levelButtons": [)" + refs + R"(]}], "children": [)" + buttons + "]}]}");
  step();
  auto* list = roots[0]->getComponent<LevelStatusManager>();
  auto tex = [&](int i) { return list->levelButtons[static_cast<size_t>(i)]->texture; };
  EXPECT_EQ(tex(0), list->LockedButton);
  EXPECT_EQ(tex(1), list->NewButton);
  EXPECT_EQ(tex(2), list->CompletedButton);
  EXPECT_EQ(tex(3), list->PlaneButton);
  EXPECT_NE(tex(4), list->LockedButton);
  ng::LogCapture log;
  // The missing-scene error is expected here, so it is kept off the console while the capture
  // still records it.
  ng::logging::setQuiet(true);
  list->selected_Levels(0);
  EXPECT_FALSE(log.contains("Loaded from Here"));
  // Index 2 is a completed mission, so a finished one can be started again. Scene names count from
  // 1, which turns index 2 into Drift_Mission_3.
  list->selected_Levels(2);
  ng::logging::setQuiet(false);
  EXPECT_TRUE(log.contains("Loaded from Here"));
  // No mission scene ships: the engine's missing-scene line names it.
  EXPECT_TRUE(log.contains("Scene 'Drift_Mission_3' couldn't be loaded"));
  EXPECT_EQ(LevelStatusManager::selectedLevelIndex, 2);
  // The index is static and other tests in this program use it, so it goes back to 0.
  LevelStatusManager::selectedLevelIndex = 0;
}

// The shipped grid at three window sizes: its fitted layout stays inside the window with the first
// page's buttons inside the viewport, grown or shrunk with the window's width; a press just inside a
// level button's drawn edge takes that button, one just outside takes none.
TEST_F(LevelGridTest, TheShippedGridFitsTheWindowAndTakesTapsWhereItsButtonsAreDrawn) {
  // The ASSERT macros of gtest work only in functions that return nothing, so a missing object is
  // reported with EXPECT and an empty rectangle lets the rest of the test go on.
  auto rectOf = [](const char* name) {
    ng::SceneObject* o = ng::SceneObject::find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<ng::RectTransform>()->screenRect() : ng::Rect{};
  };
  // Half a unit of slack on each side keeps rounding in the scaled layout from failing an edge
  // that lies exactly on the border.
  auto inside = [](const ng::Rect& outer, const ng::Rect& r) {
    return r.xMin() >= outer.xMin() - 0.5f && r.xMax() <= outer.xMax() + 0.5f && r.yMin() >= outer.yMin() - 0.5f &&
           r.yMax() <= outer.yMax() + 0.5f;
  };
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{800, 600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    startEngine();
    ng::Screen::setSize(w, h);
    // SetUp runs once for the whole test, not once per window size, so paging is enabled again
    // here for each fresh engine.
    ScrollLevel::isSetScrollable = true;
    engine().loadSceneNow("AreaScene");
    step(2);
    grid = ScrollLevel::instance.get();
    ASSERT_NE(grid, nullptr);
    const ng::Rect window{0, 0, static_cast<float>(w), static_cast<float>(h)};
    const ng::Rect viewport = rectOf("Viewport");
    for (const char* name : {"Title", "Viewport", "PrevPage", "NextPage"})
      EXPECT_TRUE(inside(window, rectOf(name))) << name;
    // The layout is drawn for a width of 1280 and scales with the width alone. A 120 wide button
    // becomes 180 at 1920 (k 1.5) and 75 at 800 (k 0.625).
    const float k = static_cast<float>(w) / 1280;
    for (int n = 1; n <= 15; ++n) {
      const ng::Rect r = button(n)->getComponent<ng::RectTransform>()->screenRect();
      EXPECT_TRUE(inside(viewport, r)) << "level " << n;
      EXPECT_NEAR(r.width, 120 * k, 0.01f) << "level " << n;
    }
    // Level 16 is the first one on the second page. If it were inside too, the viewport would be
    // showing more than one page.
    EXPECT_FALSE(inside(viewport, button(16)->getComponent<ng::RectTransform>()->screenRect()));

    // Asks all 40 buttons and not only the one aimed at, so a press that also reached a neighbour
    // would show up in the list.
    auto taken = [&] {
      std::vector<int> out;
      for (int n = 1; n <= 40; ++n)
        if (button(n)->getComponent<ZuButtonResponder>()->wasSelected) out.push_back(n);
      return out;
    };
    // Pointer positions are given from the top of the window.
    auto press = [&](ng::Vec2 p, bool down) {
      // Rectangles measure y from the bottom and the pointer from the top, so the y is turned
      // over: in a window 720 high, 200 becomes 520. The frame after it lets the press be handled
      // before anything is checked.
      ng::Input::injectPointer(p.x, static_cast<float>(h) - p.y, down);
      step();
    };
    const ng::Rect seven = button(7)->getComponent<ng::RectTransform>()->screenRect();
    const ng::Vec2 c = seven.center();
    // A button reaches half its width from its centre, so 0.55 lies just outside and 0.45 just
    // inside. At 1280 that is 66 and 54 against an edge at 60.
    press({c.x + seven.width * 0.55f, c.y}, true);
    EXPECT_EQ(taken(), std::vector<int>{});
    press({c.x + seven.width * 0.55f, c.y}, false);
    // Close to a corner, so both directions are tried at once.
    press({c.x - seven.width * 0.45f, c.y + seven.height * 0.45f}, true);
    EXPECT_EQ(taken(), std::vector<int>{7});
    // Released over the gap between buttons: nothing is clicked, the grid stays.
    press({c.x - seven.width * 0.55f, c.y}, false);
    // The mark on button 7 is dropped again when the pointer is let go outside it, so no button
    // stays taken.
    EXPECT_EQ(taken(), std::vector<int>{});
    EXPECT_EQ(engine().activeScene().name, "AreaScene");
  }
  // The size set in the loop would otherwise still hold for later tests.
  ng::Screen::setSize(1280, 720);
}

}  // namespace
