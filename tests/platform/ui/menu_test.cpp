#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace ng {

// Receives the menu's bound operations and keeps them in call order.
class MenuRecorder final : public Component {
 public:
  std::vector<std::string> calls;
  void play() { calls.push_back("Play"); }
  void note(std::string s) { calls.push_back("Note " + s); }
  void setMusic(bool on) { calls.push_back(on ? "SetMusic on" : "SetMusic off"); }
  void setVolume(float v) { calls.push_back("SetVolume " + std::to_string(static_cast<int>(v * 100 + 0.5f))); }
  void setName(std::string s) { calls.push_back("SetName " + s); }
};

NG_COMPONENT(MenuRecorder) {
  t.op("Play", &MenuRecorder::play);
  t.op("Note", &MenuRecorder::note);
  t.op("SetMusic", &MenuRecorder::setMusic);
  t.op("SetVolume", &MenuRecorder::setVolume);
  t.op("SetName", &MenuRecorder::setName);
}

// Sums the drag movement it is given, to check that deltas add up to the whole move.
class DragRecorder final : public Component, public PointerHandler {
 public:
  Vec2 sum;
  int begins = 0, drags = 0, ends = 0;
  uint32_t pointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
  void onBeginDrag(const PointerEvent&) override { ++begins; }
  void onDrag(const PointerEvent& e) override {
    ++drags;
    sum += e.delta;
  }
  void onEndDrag(const PointerEvent&) override { ++ends; }
};
NG_COMPONENT(DragRecorder) {}

namespace {

class MenuTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(engine().loadSceneNow("MenuTest"));
    ui = engine().system<UiSystem>();
    ASSERT_NE(ui, nullptr);
    menu = SceneObject::find("Menu");
    ASSERT_NE(menu, nullptr);
    recorder = menu->addComponent<MenuRecorder>();
    step();
  }
  // Window pixels (y up) of the centre of a named element, after a fresh layout.
  Vec2 centre(const std::string& name) {
    ui->updateLayout();
    SceneObject* o = SceneObject::find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<RectTransform>()->screenRect().center() : Vec2{};
  }
  void press(Vec2 p) { ui->injectPointer(p.x, p.y, true); }
  // Moves with the button held.
  void move(Vec2 p) { ui->injectPointer(p.x, p.y, true); }
  void hover(Vec2 p) { ui->injectPointer(p.x, p.y, false); }
  void release(Vec2 p) { ui->injectPointer(p.x, p.y, false); }
  std::vector<std::string>& calls() { return recorder->calls; }

  UiSystem* ui = nullptr;
  SceneObject* menu = nullptr;
  MenuRecorder* recorder = nullptr;
};

TEST_F(MenuTest, InjectedInputCallsTheBoundOperationsInOrder) {
  Vec2 play = centre("PlayButton"), toggle = centre("MusicToggle"), quit = centre("QuitButton");
  press(play), release(play);
  press(toggle), release(toggle);
  step();
  // The slider: a press at three quarters of its track.
  const Rect track = SceneObject::find("VolumeSlider")->getComponent<RectTransform>()->screenRect();
  Vec2 at{track.x + track.width * 0.75f, track.center().y};
  press(at), release(at);
  // The text field: focus by click, type, fix a letter, end with Return.
  Vec2 field = centre("NameField");
  press(field), release(field);
  ui->injectText("Zoë");
  ui->injectKey(UiKey::Backspace);
  ui->injectText("e 2");
  ui->injectKey(UiKey::Return);
  press(quit), release(quit);
  step();
  const std::vector<std::string> expected = {"Play",         "Note after play", "SetMusic off", "SetVolume 750",
                                             "SetName Zoe 2", "Note quit"};
  EXPECT_EQ(calls(), expected);
  EXPECT_FLOAT_EQ(SceneObject::find("VolumeSlider")->getComponent<Slider>()->value(), 7.5f);
  // The placeholder hides once there is text.
  EXPECT_FALSE(SceneObject::find("Placeholder")->getComponent<Text>()->enabled());
  EXPECT_EQ(SceneObject::find("NameText")->getComponent<Text>()->text, "Zoe 2");
}

TEST_F(MenuTest, PressThatEndsOnAnotherButtonClicksNeither) {
  Vec2 play = centre("PlayButton"), quit = centre("QuitButton");
  press(play);
  move({play.x, (play.y + quit.y) * 0.5f});
  release(quit);
  step();
  EXPECT_TRUE(calls().empty());
  // The reverse way too, and a clean click afterwards still works.
  press(quit);
  release(play);
  step();
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(ui->clickByName("QuitButton"), SceneObject::find("QuitButton"));
  EXPECT_EQ(calls(), std::vector<std::string>{"Note quit"});
}

TEST_F(MenuTest, ClickOnALabelReachesItsButton) {
  EXPECT_EQ(ui->clickByName("PlayLabel"), SceneObject::find("PlayButton"));
  EXPECT_EQ(calls().front(), "Play");
}

TEST_F(MenuTest, DragDeltasAddUp) {
  auto* pad = SceneObject::find("DragPad")->addComponent<DragRecorder>();
  Vec2 start = centre("DragPad");
  const Vec2 path[] = {{2, 1}, {3, -1}, {10, 4}, {-4, 7}, {6, 6}, {1, 0}};
  Vec2 p = start;
  press(p);
  step();
  for (Vec2 d : path) {
    p += d;
    move(p);
    step();
  }
  release(p);
  step();
  EXPECT_EQ(pad->begins, 1);
  EXPECT_EQ(pad->ends, 1);
  // The first moves stay under the threshold; their movement arrives with the first drag event.
  EXPECT_LT(pad->drags, static_cast<int>(std::size(path)));
  EXPECT_FLOAT_EQ(pad->sum.x, p.x - start.x);
  EXPECT_FLOAT_EQ(pad->sum.y, p.y - start.y);
}

TEST_F(MenuTest, DraggingTheScrollViewMovesItsContentAndCancelsTheCardClick) {
  SceneObject* content = SceneObject::find("Content");
  auto* rt = content->getComponent<RectTransform>();
  bool cardClicked = false;
  SceneObject::find("Card2")->getComponent<Button>()->clicked.add([&] { cardClicked = true; });
  Vec2 p = centre("Card2");
  const float startX = rt->anchoredPosition.x;
  press(p);
  for (int i = 0; i < 5; ++i) {
    p.x -= 20;
    move(p);
  }
  release(p);
  step();
  EXPECT_FALSE(cardClicked);
  const float scale = rt->canvasScale();
  EXPECT_NEAR(rt->anchoredPosition.x - startX, -100.0f / scale, 1e-3f);
  // Clamped: dragging far to the right cannot pull the content's left edge into the view.
  p = centre("Card3");
  press(p);
  for (int i = 0; i < 20; ++i) {
    p.x += 50;
    move(p);
  }
  release(p);
  step();
  EXPECT_NEAR(rt->anchoredPosition.x, startX, 1e-3f);
  // A plain click on a card still clicks it.
  cardClicked = false;
  ui->clickByName("Card2");
  EXPECT_TRUE(cardClicked);
}

TEST_F(MenuTest, InvisibleOverlayLetsClicksThroughOnlyWhenNotBlocking) {
  auto* group = SceneObject::find("Overlay")->getComponent<CanvasGroup>();
  EXPECT_EQ(ui->clickByName("PlayButton"), SceneObject::find("PlayButton"));
  group->blocksRaycasts = true;
  EXPECT_EQ(ui->clickByName("PlayButton"), nullptr);
  // Alpha alone does not matter: it is the blocking flag.
  group->alpha = 1.0f;
  group->blocksRaycasts = false;
  EXPECT_EQ(ui->clickByName("PlayButton"), SceneObject::find("PlayButton"));
  EXPECT_EQ(calls(), (std::vector<std::string>{"Play", "Note after play", "Play", "Note after play"}));
}

TEST_F(MenuTest, NonInteractableGroupBlocksButDoesNotClick) {
  auto* group = menu->addComponent<CanvasGroup>();
  group->interactable = false;
  EXPECT_EQ(ui->clickByName("PlayButton"), SceneObject::find("PlayButton"));
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(SceneObject::find("PlayButton")->getComponent<Button>()->state(), SelectionState::Disabled);
}

TEST_F(MenuTest, ButtonTintFollowsHoverAndPress) {
  auto* button = SceneObject::find("PlayButton")->getComponent<Button>();
  auto* image = SceneObject::find("PlayButton")->getComponent<UiImage>();
  Vec2 play = centre("PlayButton");
  hover(play);
  ui->flush();
  EXPECT_EQ(button->state(), SelectionState::Highlighted);
  press(play);
  ui->flush();
  EXPECT_EQ(button->state(), SelectionState::Pressed);
  EXPECT_EQ(image->tint, button->colors.pressedColor);
  // Sliding off while held: still down, no longer pressed-looking.
  move(centre("QuitButton"));
  ui->flush();
  EXPECT_EQ(button->state(), SelectionState::Normal);
  release(centre("QuitButton"));
  ui->flush();
  EXPECT_FALSE(button->isPointerDown());
}

TEST_F(MenuTest, TextFieldEditingKeysAndLimit) {
  auto* field = SceneObject::find("NameField")->getComponent<InputField>();
  ui->clickByName("NameField");
  ASSERT_TRUE(field->isFocused());
  ui->injectText("abc");
  ui->injectKey(UiKey::Left);
  ui->injectKey(UiKey::Left);
  ui->injectText("é");  // inserted at the caret, as one character
  ui->injectKey(UiKey::Delete);
  ui->injectKey(UiKey::End);
  ui->injectText("0123456789xyz");  // stops at the limit of 12
  ui->flush();
  EXPECT_EQ(field->text(), "aéc012345678");
  EXPECT_EQ(field->caretPosition(), 12);
  // Escape puts back the text from before editing and still ends the edit.
  ui->injectKey(UiKey::Escape);
  ui->flush();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(calls(), std::vector<std::string>{"SetName "});
  // Clicking elsewhere ends editing too.
  ui->clickByName("NameField");
  ui->injectText("Kai");
  ui->flush();
  ui->clickByName("Background");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(calls().back(), "SetName Kai");
  // Typing with nothing focused changes nothing.
  ui->injectText("zzz");
  ui->flush();
  EXPECT_EQ(field->text(), "Kai");
}

struct ScaleCase {
  int width, height;
  float expectedScale;
};

TEST_F(MenuTest, CanvasScalesFromItsReferenceResolution) {
  // Match 0.5 of 1280 x 720: the geometric mean of the two axis ratios.
  const ScaleCase cases[] = {{1280, 720, 1.0f}, {1920, 1080, 1.5f}, {640, 360, 0.5f}, {2560, 720, 1.41421356f}};
  for (const auto& c : cases) {
    ui->setScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
    Vec2 play = centre("PlayButton");
    const Rect r = SceneObject::find("PlayButton")->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.width, 300 * c.expectedScale, 1e-2f) << c.width << "x" << c.height;
    EXPECT_NEAR(play.x, c.width * 0.5f, 1e-2f);
    EXPECT_NEAR(play.y, c.height * 0.5f + 200 * c.expectedScale, 1e-2f);
    EXPECT_EQ(ui->clickAt(play.x, play.y), SceneObject::find("PlayButton"));
  }
}

TEST_F(MenuTest, BatchesDrawEachCanvasFromItsAtlasInOneRunWhenUntextured) {
  step();
  const auto& batches = ui->batches();
  ASSERT_FALSE(batches.empty());
  // Panels and text share the atlas; the scroll view's clip splits the run around its children.
  for (const auto& b : batches) {
    EXPECT_NE(b.atlas, nullptr);
    EXPECT_NE(b.texture, nullptr);
    EXPECT_EQ(b.indices.size() % 3, 0u);
    for (uint32_t i : b.indices) ASSERT_LT(i, b.vertices.size());
    for (const auto& v : b.vertices) {
      EXPECT_GE(v.u, 0.0f);
      EXPECT_LE(v.u, 1.0f);
      EXPECT_GE(v.v, 0.0f);
      EXPECT_LE(v.v, 1.0f);
    }
  }
  EXPECT_LE(batches.size(), 3u);
  bool anyClipped = false;
  for (const auto& b : batches) anyClipped = anyClipped || b.clipped;
  EXPECT_TRUE(anyClipped);
}

}  // namespace
}  // namespace ng
