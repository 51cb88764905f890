// Touch buttons over scripted pointers: the order of their steps, the shared selection flag, the press
// zoom gate, the toolkit buttons' press feedback and the link buttons against a recording opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "progression/ScrollLevel.h"
#include "services/ButtonEffect.h"
#include "services/LinkButtons.h"
#include "services/StoreLinks.h"
#include "services/ZuButtonListener.h"
#include "support/engine_fixture.h"

namespace {

// Scenes create the buttons by type name, so no vector can be passed to them; they report through
// this pointer. It is null outside the fixture's tests, and steps are then dropped.
std::vector<std::string>* gEvents = nullptr;

// Writes every step as "<object>.<step>".
class RecordingButton : public ZuButtonListener {
 public:
  void note(const char* step) {
    if (gEvents) gEvents->push_back(object().name() + "." + step);
  }
  void OnButtonEnter() override { note("Enter"); }
  void OnButtonDown() override { note("Down"); }
  void OnButtonHold() override { note("Hold"); }
  void OnButtonClicked() override { note("Clicked"); }
  void OnButtonUp() override { note("Up"); }
  void OnButtonExit() override { note("Exit"); }
};
// Registers the type name, so that scene text can ask for a RecordingButton.
NG_COMPONENT(RecordingButton) { t.inherit<ZuButtonListener>(); }

// A pointer step in window pixels from the bottom-left; press/release flags for this frame.
struct Pointer {
  float x, y;
  bool press = false, release = false;
};

class ButtonWidgetsTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gEvents = &events;
    ng::Screen::setSize(1280, 720);
    ScrollLevel::isSetScrollable = true;
  }
  void TearDown() override {
    // Cleared before the base tears the engine down, so a button going away cannot write a step.
    // The opener goes as well, since a test's opener may hold a reference to a vector local to
    // that test.
    gEvents = nullptr;
    ng::Platform::setUrlOpenerForTests({});
    EngineTest::TearDown();
  }

  // An unscaled canvas (one unit one pixel) holding buttons A at (-200, 0) and B at (200, 0), 100 x 100,
  // centred on the screen.
  void buildTwoButtons(const std::string& type = "RecordingButton", const std::string& extra = "") {
    // Whatever extra holds follows the type value inside the same component, so it must bring its
    // own leading comma.
    auto button = [&](const char* name, int x) {
      return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
             std::to_string(x) + R"(, 0], "sizeDelta": [100, 100]}, {"type": "RawImage"}, {"type": ")" + type + "\"" + extra +
             "}]}";
    };
    build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleWithScreenSize": false},
              {"type": "RectTransform"}], "children": [)" +
          button("A", -200) + "," + button("B", 200) + "]}]}");
    step();
  }


 public:
  // Screen centre of A and B at the current size.
  float cx() const { return static_cast<float>(ng::Screen::width()) / 2; }
  float cy() const { return static_cast<float>(ng::Screen::height()) / 2; }
  // Public because the case lambdas get the fixture as a ButtonWidgetsTest reference, through
  // which the derived test class may not reach protected members.
  Pointer at(float dx, float dy = 0) const { return {cx() + dx, cy() + dy}; }

 protected:

  // Spends one frame per entry. A tap injects its press and release before the same step, and an
  // entry with neither flag is a plain move. Input counts y from the top while Pointer counts from
  // the bottom, hence the flip: on a screen 720 high, y 360 + 250 = 610 becomes 110.
  void play(const std::vector<Pointer>& frames) {
    for (const Pointer& p : frames) {
      const float topY = static_cast<float>(ng::Screen::height()) - p.y;
      if (p.press) ng::Input::injectPointer(p.x, topY, true);
      if (p.release) ng::Input::injectPointer(p.x, topY, false);
      if (!p.press && !p.release) ng::Input::injectMouseMove(p.x, topY);
      step();
    }
  }

  std::vector<std::string> events;
};

Pointer pressed(Pointer p) {
  p.press = true;
  return p;
}
Pointer released(Pointer p) {
  p.release = true;
  return p;
}
Pointer tapped(Pointer p) {
  p.press = p.release = true;
  return p;
}

TEST_F(ButtonWidgetsTest, StepsRunInTheirOrderOverScriptedPointers) {
  struct Case {
    const char* name;
    // A function instead of a ready list, because at() reads the screen size, which is set again
    // per case just before. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    std::vector<Pointer> (*frames)(const ButtonWidgetsTest&);
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"press and release in one frame",
       [](const ButtonWidgetsTest& t) { return std::vector<Pointer>{tapped(t.at(-200))}; },
       {"A.Down", "A.Clicked"}},
      {"held one frame, released inside",
       [](const ButtonWidgetsTest& t) { return std::vector<Pointer>{pressed(t.at(-200)), released(t.at(-200))}; },
       {"A.Down", "A.Hold", "A.Up", "A.Clicked"}},
      {"held still: exit on the second frame, enter on later ones",
       [](const ButtonWidgetsTest& t) {
         // Traced by frame: the press gives Down and Hold, the next frame Exit, the two after it
         // Enter, and the release Up and Clicked.
         return std::vector<Pointer>{pressed(t.at(-200)), t.at(-200), t.at(-200), t.at(-200), released(t.at(-200))};
       },
       {"A.Down", "A.Hold", "A.Exit", "A.Enter", "A.Enter", "A.Up", "A.Clicked"}},
      {"dragged off and released outside",
       [](const ButtonWidgetsTest& t) { return std::vector<Pointer>{pressed(t.at(-200)), t.at(0, 200), released(t.at(0, 200))}; },
       {"A.Down", "A.Hold", "A.Exit", "A.Up"}},
      {"pressed on A, released over B",
       [](const ButtonWidgetsTest& t) {
         // The click belongs to the button under the release, not to the one pressed: A gets its
         // Up, B the Clicked. B takes Enter steps because A's press is still open.
         return std::vector<Pointer>{pressed(t.at(-200)), t.at(200), t.at(200), released(t.at(200))};
       },
       {"A.Down", "A.Hold", "A.Exit", "B.Enter", "B.Enter", "A.Up", "B.Clicked"}},
      {"pressed on nothing, released over B",
       [](const ButtonWidgetsTest& t) { return std::vector<Pointer>{pressed(t.at(0, 250)), t.at(200), released(t.at(200))}; },
       {"B.Clicked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startEngine();
    ng::Screen::setSize(1280, 720);
    buildTwoButtons();
    events.clear();
    play(c.frames(*this));
    EXPECT_EQ(events, c.expected);
  }
}

// The hit rectangle sits where the button is drawn whatever the window size: on an unscaled canvas, on
// one whose layout a ZuCanvasScaler fits to the window (the buttons one level below the scaler), and on
// a canvas that scales itself (the level main screen's settings menu).
TEST_F(ButtonWidgetsTest, HitTestFollowsTheDrawnButtonAtEveryWindowSize) {
  const std::string buttons =
      R"({"name": "A", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0], "sizeDelta": [100, 100]},
            {"type": "RawImage"}, {"type": "RecordingButton"}]},
         {"name": "B", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [100, 100]},
            {"type": "RawImage"}, {"type": "RecordingButton"}]})";
  struct Canvas {
    const char* name;
    std::string scene;
  };
  const std::vector<Canvas> canvases = {
      {"unscaled", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleWithScreenSize": false},
         {"type": "RectTransform"}], "children": [)" + buttons + "]}]}"},
      {"fitted by ZuCanvasScaler", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleWithScreenSize": false},
         {"type": "RectTransform"}], "children": [{"name": "Layout", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
         "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "ZuCanvasScaler"}], "children": [
         {"name": "Menu", "components": [{"type": "RectTransform", "sizeDelta": [600, 200]}], "children": [)" + buttons + "]}]}]}]}"},
      {"scaled canvas", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5}, {"type": "RectTransform"}], "children": [)" + buttons + "]}]}"},
  };
  for (const Canvas& c : canvases) {
    // The third size is 4:3 where the others are 16:9, so a scaler has to weigh width against
    // height and not just multiply.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{800, 600}}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h));
      startEngine();
      ng::Screen::setSize(w, h);
      build(c.scene);
      step();
      const ng::Rect a = ng::SceneObject::find("A")->getComponent<ng::RectTransform>()->screenRect();
      const ng::Rect b = ng::SceneObject::find("B")->getComponent<ng::RectTransform>()->screenRect();
      // With an empty rectangle the points would lose their distance from the edges and prove
      // nothing.
      ASSERT_GT(a.width, 0);
      events.clear();
      // fx and fy are fractions of the size counted from the centre, with the edge at 0.5. On a
      // 100 pixel button 0.45 is 5 pixels inside and 0.55 is 5 outside.
      auto point = [](const ng::Rect& r, float fx, float fy) {
        return Pointer{r.x + r.width * (0.5f + fx), r.y + r.height * (0.5f + fy)};
      };
      // Just inside the drawn corners and edges hits; just outside misses.
      play({tapped(point(a, 0.45f, 0.45f)), tapped(point(a, -0.55f, 0)), tapped(point(a, 0, 0.55f)),
            tapped(point(b, -0.45f, -0.45f)), tapped(point(b, 0.55f, 0)), tapped(point(b, 0, -0.55f))});
      // Of the six taps the first and the fourth land inside.
      EXPECT_EQ(events, (std::vector<std::string>{"A.Down", "A.Clicked", "B.Down", "B.Clicked"}));
    }
  }
  ng::Screen::setSize(1280, 720);
}

TEST_F(ButtonWidgetsTest, AButtonMovedMoreThanTwoUnitsDropsItsHold) {
  buildTwoButtons();
  play({pressed(at(-200))});
  ng::SceneObject* a = ng::SceneObject::find("A");
  // The pointer stays where it is; the button's own shift of 3 units, past the limit of 2, is what
  // ends the hold.
  a->transform().setLocalPosition({3, 0, 0});
  play({at(-200)});
  EXPECT_EQ(events, (std::vector<std::string>{"A.Down", "A.Hold", "A.Exit"}));
  auto* listener = a->getComponent<ZuButtonListener>();
  // Exit also comes on the second frame of a still hold, so the events alone do not show the drop;
  // the flags are checked for that.
  EXPECT_EQ(listener->isSelected, 0);
  EXPECT_EQ(listener->wasSelected, 1);
  // Moved by 1.5 only, a second press is held as usual.
  a->transform().setLocalPosition({0, 0, 0});
  play({released(at(-200))});
  events.clear();
  play({pressed(at(-200))});
  a->transform().setLocalPosition({1.5f, 0, 0});
  // 1.5 is under the limit: the Enter on the third frame is the pattern of a button held still.
  play({at(-200), at(-200)});
  EXPECT_EQ(events, (std::vector<std::string>{"A.Down", "A.Hold", "A.Exit", "A.Enter"}));
}

// One flag for all buttons: A's press lets B, never pressed, take enter steps; any release clears it.
TEST_F(ButtonWidgetsTest, TheSelectionFlagIsSharedByAllButtons) {
  buildTwoButtons();
  play({pressed(at(-200))});
  EXPECT_EQ(ZuButtonListener::isSomeoneSelected, 1);
  play({at(200)});
  play({released(at(0, 250))});
  EXPECT_EQ(ZuButtonListener::isSomeoneSelected, 0);
  // A press outside every button keeps the flag clear, so crossing B gives no enter step.
  play({pressed(at(0, 250)), at(200), at(200)});
  // The second pass adds nothing: the list ends at A.Up, which came from the release outside both
  // buttons and brought no click.
  EXPECT_EQ(events, (std::vector<std::string>{"A.Down", "A.Hold", "A.Exit", "B.Enter", "A.Up"}));
}

TEST_F(ButtonWidgetsTest, ResponderZoomsOnlyWhileTheGridMayScrollUnlessNumbered) {
  struct Case {
    bool scrollable;
    int number;
    int zoomType;
    float pressedScale;
  };
  // zoomType 1 grows the button to 1.2, 0 shrinks it to 0.8 and 2 leaves the scale alone. With the
  // grid closed, number 0 keeps the button at 1, while number 3 zooms regardless.
  for (const Case& c : {Case{true, 0, 1, 1.2f}, Case{true, 0, 0, 0.8f}, Case{false, 0, 1, 1.0f}, Case{false, 3, 1, 1.2f},
                        Case{true, 0, 2, 1.0f}}) {
    SCOPED_TRACE(std::to_string(c.scrollable) + " " + std::to_string(c.number) + " " + std::to_string(c.zoomType));
    startEngine();
    ng::Screen::setSize(1280, 720);
    ScrollLevel::isSetScrollable = c.scrollable;
    buildTwoButtons("ZuButtonResponder",
                    ", \"buttonNumber\": " + std::to_string(c.number) + ", \"zoomType\": " + std::to_string(c.zoomType));
    ng::SceneObject* a = ng::SceneObject::find("A");
    play({pressed(at(-200))});
    // The zoom is a short animation; 0.2 s lets it finish before the scale is read.
    stepSeconds(0.2f);
    EXPECT_NEAR(a->transform().localScale().x, c.pressedScale, 1e-4);
    play({released(at(-200))});
    stepSeconds(0.2f);
    EXPECT_NEAR(a->transform().localScale().x, 1.0f, 1e-4);
  }
  ScrollLevel::isSetScrollable = true;
}

TEST_F(ButtonWidgetsTest, ButtonEffectPressAndReleaseLooks) {
  struct Case {
    int type;
    float dy, scale;
  };
  // The handlers are called directly, without a pointer, so the press state is the effect's own.
  // The shadow goes off while pressed for all five types, even type 4, which neither moves nor
  // scales.
  for (const Case& c : {Case{2, -5, 1}, Case{3, 5, 1}, Case{1, 0, 1.2f}, Case{0, 0, 0.9f}, Case{4, 0, 1}}) {
    SCOPED_TRACE(c.type);
    startEngine();
    auto roots = build(R"({"objects": [{"name": "Btn", "position": [10, 20, 0], "components": [{"type": "ButtonEffect", "effectType": )" +
                       std::to_string(c.type) + R"(}, {"type": "ShadowEffect"}]}]})");
    step();
    auto* effect = roots[0]->getComponent<ButtonEffect>();
    auto* shadow = roots[0]->getComponent<ShadowEffect>();
    effect->onPointerDown({});
    stepSeconds(0.2f);
    EXPECT_NEAR(roots[0]->transform().localPosition().y, 20 + c.dy, 1e-4);
    EXPECT_NEAR(roots[0]->transform().localScale().x, c.scale, 1e-4);
    EXPECT_FALSE(shadow->enabled());
    effect->onPointerUp({});
    stepSeconds(0.2f);
    EXPECT_NEAR(roots[0]->transform().localPosition().y, 20, 1e-4);
    EXPECT_NEAR(roots[0]->transform().localScale().x, 1, 1e-4);
    EXPECT_TRUE(shadow->enabled());
    // Entering again only presses while the pointer is still down.
    effect->onPointerEnter({});
    stepSeconds(0.2f);
    EXPECT_NEAR(roots[0]->transform().localScale().x, 1, 1e-4);
    // Exit and Enter follow Down within one frame, with the pointer still down. The look must be
    // applied once, not twice: for type 2 y is 20 - 5 = 15, not 10.
    effect->onPointerDown({});
    effect->onPointerExit({});
    effect->onPointerEnter({});
    stepSeconds(0.2f);
    EXPECT_NEAR(roots[0]->transform().localPosition().y, 20 + c.dy, 1e-4);
    EXPECT_NEAR(roots[0]->transform().localScale().x, c.scale, 1e-4);
  }
}

TEST_F(ButtonWidgetsTest, LinkButtonsOpenTheirAddressesThroughTheOpener) {
  std::vector<std::string> opened;
  // Records the address instead of opening a browser; true reports success to the caller.
  ng::Platform::setUrlOpenerForTests([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  ng::LogCapture log;
  buildTwoButtons("RateUs_Invoke");
  play({tapped(at(-200))});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], StoreLinks::rateUsUrl());
  EXPECT_TRUE(log.contains("OpenRateUsURL Invoked"));

  // A new engine, but opened and the log are kept, so the counts add up over the blocks: 1, 2,
  // still 2 after the share button, then 3.
  startEngine();
  buildTwoButtons("MoreApps_Invoke");
  play({tapped(at(200))});
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], StoreLinks::moreAppsUrl());
  EXPECT_TRUE(log.contains("moreApps_url Invoked"));

  startEngine();
  buildTwoButtons("Share_Invoke");
  play({tapped(at(200))});
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(log.contains("OpenNativeShare Invoked"));

  // The toolkit-button forms: two open, two only log; bad addresses never reach the opener.
  startEngine();
  auto roots = build(R"({"objects": [
    {"name": "More", "components": [{"type": "MoreApps", "url": "https://example.org/more"}]},
    {"name": "Like", "components": [{"type": "LikeGame", "link": "ftp://example.org/like"}]},
    {"name": "Share", "components": [{"type": "ShareGame"}]},
    {"name": "Board", "components": [{"type": "Button"}, {"type": "ShowLeaderBoard"}]},
    {"name": "Empty", "components": [{"type": "LikeGame"}]}]})");
  // The press goes to the ng::Button found on each object, although Board alone lists one in the
  // scene; the other components have to supply it, or this would dereference null.
  for (ng::SceneObject* o : roots) o->getComponent<ng::Button>()->press();
  // One new address out of five presses: the ftp link and the missing link are refused with a log
  // line, and the share and leaderboard buttons just log.
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2], "https://example.org/more");
  EXPECT_TRUE(log.contains("not an http(s) address, nothing opened: ftp://example.org/like"));
  EXPECT_TRUE(log.contains("empty address, nothing opened"));
  EXPECT_TRUE(log.contains("Show"));
  EXPECT_TRUE(log.contains("Click"));
}

TEST(OpenableUrl, OnlyHttpAddressesWithAHost) {
  EXPECT_TRUE(ng::Platform::isOpenableUrl("https://example.org/a?b=c"));
  EXPECT_TRUE(ng::Platform::isOpenableUrl("http://x"));
  // The bad ones fail for different reasons: no text, no host, another scheme, a space or line
  // break inside, or text ahead of the scheme.
  for (const char* bad : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://a\nb",
                          "-x https://a", "mailto:a@b"})
    EXPECT_FALSE(ng::Platform::isOpenableUrl(bad)) << bad;
}

TEST(StoreLinksFile, ShipsHttpsAddresses) {
  // The shipped links must pass the same rule that refuses bad addresses in the link buttons, so
  // that the rate and more-apps buttons have something to open.
  EXPECT_TRUE(ng::Platform::isOpenableUrl(StoreLinks::rateUsUrl()));
  EXPECT_TRUE(ng::Platform::isOpenableUrl(StoreLinks::moreAppsUrl()));
}

}  // namespace
