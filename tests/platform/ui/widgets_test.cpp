/*
 * Builds small UI scenes from JSON and checks how widgets are placed and how they react to input.
 * The usual path is build, a step to bring the scene to life, then either a measurement through
 * rectOf or an injected pointer followed by flush, after which component state is read. Injected
 * input is queued, so checks made before the flush would see the old state. The shared fixture
 * fixes the screen at 1280 x 720, which the expected pixel values depend on.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace ng {
namespace {

class WidgetTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = engine().system<UiSystem>();
    ASSERT_NE(ui, nullptr);
    ui->setScreenSize({1280, 720});
  }
  // Refreshes the layout before reading, so changes made since the last step are included. The
  // name must belong to an object with a RectTransform, as neither lookup is checked.
  Rect rectOf(const char* name) {
    ui->updateLayout();
    return SceneObject::find(name)->getComponent<RectTransform>()->screenRect();
  }
  UiSystem* ui = nullptr;
};

// A canvas at 1:1 with one parent panel of 400 x 200 at the screen centre and three children.
std::string rowScene(const std::string& group) {
  // The group's JSON joins the components of Row. Hidden sits between B and D with a huge size, so
  // a group that counted inactive children would visibly misplace D.
  return R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, )" +
         group + R"(],
      "children": [
        {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [50, 20]}]},
        {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [80, 40]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [999, 999]}]},
        {"name": "D", "components": [{"type": "RectTransform", "sizeDelta": [30, 60]}]}
      ]}]}]})";
}

struct GroupCase {
  const char* label;
  const char* group;
  Rect a, b, d;  // window pixels, y up; the row spans x 440..840, y 260..460
};

TEST_F(WidgetTest, LayoutGroupsPlaceActiveChildren) {
  // Worked from the top edge, y 460. Horizontal: A starts at 440 + 5 = 445 with y = 460 - 5 - 20 =
  // 435, and B at 445 + 50 + 10 = 505. Vertical: the heights add up to 120, so the stack runs from
  // 420 down to 300. Expanded: (400 - 2 * 20) / 3 = 120 per slot. Grid: D wraps to the second row,
  // at y = 430 - 6 - 30 = 394.
  const GroupCase cases[] = {
      {"horizontal, own sizes, upper left, spacing 10, padding 5",
       R"({"type": "HorizontalLayoutGroup", "spacing": 10, "padding": [5, 0, 5, 0],
           "childForceExpandWidth": false, "childForceExpandHeight": false})",
       {445, 435, 50, 20}, {505, 415, 80, 40}, {595, 395, 30, 60}},
      {"vertical, middle centre",
       R"({"type": "VerticalLayoutGroup", "childAlignment": 4,
           "childForceExpandWidth": false, "childForceExpandHeight": false})",
       {615, 400, 50, 20}, {600, 360, 80, 40}, {625, 300, 30, 60}},
      {"horizontal, controlled and expanded: equal slots over the full height",
       R"({"type": "HorizontalLayoutGroup", "spacing": 20, "childControlWidth": true, "childControlHeight": true})",
       {440, 260, 120, 200}, {580, 260, 120, 200}, {720, 260, 120, 200}},
      {"grid of 60 x 30 cells, two columns",
       R"({"type": "GridLayoutGroup", "cellSize": [60, 30], "spacing": [4, 6], "constraint": 1, "constraintCount": 2})",
       {440, 430, 60, 30}, {504, 430, 60, 30}, {440, 394, 60, 30}},
  };
  for (const auto& c : cases) {
    auto roots = build(rowScene(c.group));
    ASSERT_EQ(roots.size(), 1u) << c.label;
    step();
    // Hidden is left out, as the groups are expected to give it no place.
    for (auto [name, want] : {std::pair{"A", c.a}, std::pair{"B", c.b}, std::pair{"D", c.d}}) {
      Rect got = rectOf(name);
      EXPECT_NEAR(got.x, want.x, 1e-3f) << c.label << " " << name;
      EXPECT_NEAR(got.y, want.y, 1e-3f) << c.label << " " << name;
      EXPECT_NEAR(got.width, want.width, 1e-3f) << c.label << " " << name;
      EXPECT_NEAR(got.height, want.height, 1e-3f) << c.label << " " << name;
    }
    // The next case reuses the same object names, so this scene has to go first or a lookup could
    // find the old objects.
    destroyImmediate(roots[0]);
    step();
  }
}

TEST_F(WidgetTest, ElementScaleZoomsAroundThePivotAndCarriesChildrenAndHits) {
  build(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Btn", "scale": [2, 2, 1], "position": [10, 0, 0], "components": [
        {"type": "RectTransform", "pivot": [0, 0], "sizeDelta": [100, 50]},
        {"type": "UiImage"}, {"type": "Button"}],
      "children": [{"name": "Inner", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [10, 10]}]}]}]}]})");
  // Btn covers x 650..850 and y 360..460 once zoomed, against 650..750 and 360..410 unscaled. The
  // click at 840, 450 below is therefore inside only because of the zoom. It also falls on Inner,
  // which has no graphic to take it, so Btn does.
  step();
  // Pivot at the bottom-left corner, which sits at the screen centre moved 10 to the right.
  Rect btn = rectOf("Btn");
  EXPECT_NEAR(btn.x, 650, 1e-3f);
  EXPECT_NEAR(btn.y, 360, 1e-3f);
  EXPECT_NEAR(btn.width, 200, 1e-3f);
  EXPECT_NEAR(btn.height, 100, 1e-3f);
  Rect inner = rectOf("Inner");
  // Inner hangs on its parent's top-right corner, so matching right edges show that the parent's
  // zoom moved it, and a width of 2 * 10 = 20 that it was enlarged too.
  EXPECT_NEAR(inner.xMax(), btn.xMax(), 1e-3f);
  EXPECT_NEAR(inner.width, 20, 1e-3f);
  // The zoomed part outside the unscaled rectangle takes clicks.
  EXPECT_EQ(ui->clickAt(840, 450), SceneObject::find("Btn"));
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
  // T1 and T3 both start on, which the group must reduce to one.
  build(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}, {"type": "ToggleGroup"}],
    "children": [
      {"name": "T1", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0]}, {"type": "UiImage"},
        {"type": "Toggle", "isOn": true, "group": {"ref": "C"}}]},
      {"name": "T2", "components": [{"type": "RectTransform", "anchoredPosition": [0, 0]}, {"type": "UiImage"},
        {"type": "Toggle", "group": {"ref": "C"}}]},
      {"name": "T3", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0]}, {"type": "UiImage"},
        {"type": "Toggle", "isOn": true, "group": {"ref": "C"}}]}]}]})");
  step();
  auto on = [](const char* n) { return SceneObject::find(n)->getComponent<Toggle>()->isOn(); };
  // Two authored as on: the later one wins as it joins.
  EXPECT_FALSE(on("T1"));
  EXPECT_TRUE(on("T3"));
  std::vector<std::pair<std::string, bool>> changes;
  // Listeners are added after the start-up conflict is settled, so changes holds only what the
  // clicks cause. Each lambda keeps its own copy of n, as the loop variable changes.
  for (const char* n : {"T1", "T2", "T3"})
    SceneObject::find(n)->getComponent<Toggle>()->valueChanged.add([&changes, n](bool v) { changes.emplace_back(n, v); });
  ui->clickByName("T2");
  EXPECT_TRUE(on("T2"));
  EXPECT_FALSE(on("T3"));
  // Clicking the one that is on keeps it on: the group may not be empty.
  ui->clickByName("T2");
  EXPECT_TRUE(on("T2"));
  // The old toggle reports off before the new one reports on. The second click on T2 adds no
  // entry, because its state never changed.
  EXPECT_EQ(changes, (std::vector<std::pair<std::string, bool>>{{"T3", false}, {"T2", true}}));
  auto* group = SceneObject::find("C")->getComponent<ToggleGroup>();
  // With this flag set the same click now turns T2 off and may leave the group empty.
  group->allowSwitchOff = true;
  ui->clickByName("T2");
  EXPECT_FALSE(group->anyTogglesOn());
}

// The button only sets a bool named "pressed"; the animator beside it turns that into tint and
// scale.
TEST_F(WidgetTest, AnimatedButtonLookFollowsThePressedBool) {
  build(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}],
    "children": [{"name": "Shoot", "components": [{"type": "RectTransform"}, {"type": "UiImage"},
      {"type": "Button", "transition": 3},
      {"type": "UiBoolAnimator", "onColor": [1, 0, 0, 1], "onScale": [0.8, 0.8, 1]}]}]}]})");
  step();
  SceneObject* shoot = SceneObject::find("Shoot");
  auto* anim = shoot->getComponent<UiBoolAnimator>();
  // Taken before the press, since the pressed look shrinks the element; both events use the same
  // point.
  Vec2 c = rectOf("Shoot").center();
  ui->injectPointer(c.x, c.y, true);
  ui->flush();
  EXPECT_TRUE(anim->getBool("pressed"));
  EXPECT_EQ(shoot->getComponent<UiImage>()->tint, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(shoot->transform().localScale().x, 0.8f);
  ui->injectPointer(c.x, c.y, false);
  ui->flush();
  EXPECT_FALSE(anim->getBool("pressed"));
  // Release must restore the scale as well as the bool, or the button would stay at 0.8.
  EXPECT_FLOAT_EQ(shoot->transform().localScale().x, 1.0f);
  // Game code drives other bools without touching the look.
  anim->setBool("isShooting", true);
  EXPECT_TRUE(anim->getBool("isShooting"));
  // The tint is still the one restored on release, so a bool of another name leaves the look
  // alone.
  EXPECT_EQ(shoot->getComponent<UiImage>()->tint, Color::white());
}

TEST_F(WidgetTest, EventTriggerBindsPressAndRelease) {
  // The Toggle serves as a record of the trigger's calls. It is not interactable, so pointer input
  // cannot flip it by itself and a change of state can only come from the bound SetIsOn.
  build(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}],
    "children": [{"name": "Gas", "components": [{"type": "RectTransform"}, {"type": "UiImage"},
      {"type": "EventTrigger",
       "pointerDown": [{"target": {"ref": "C/Gas"}, "component": "Toggle", "op": "SetIsOn", "arg": true}],
       "pointerUp": [{"target": {"ref": "C/Gas"}, "component": "Toggle", "op": "SetIsOn", "arg": false}]},
      {"type": "Toggle", "interactable": false}]}]}]})");
  step();
  auto* state = SceneObject::find("Gas")->getComponent<Toggle>();
  Vec2 c = rectOf("Gas").center();
  ui->injectPointer(c.x, c.y, true);
  ui->flush();
  // Checked while the button is still held, so the press binding alone must have run.
  EXPECT_TRUE(state->isOn());
  // Released elsewhere: the release still reaches the control that took the press.
  ui->injectPointer(5, 5, false);
  ui->flush();
  EXPECT_FALSE(state->isOn());
}

TEST_F(WidgetTest, BadBindingsLogAndCarryOn) {
  // Three bindings run in order: the first asks for a component its target lacks, the second for
  // an unknown operation, and the third is valid. Placing the valid one last shows that a failed
  // binding does not stop the list.
  build(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}],
    "children": [{"name": "B", "components": [{"type": "RectTransform"}, {"type": "UiImage"},
      {"type": "Button", "onClick": [
        {"target": {"ref": "C"}, "component": "Slider", "op": "SetValue", "arg": 1},
        {"target": {"ref": "C/B"}, "component": "Button", "op": "NoSuchOp"},
        {"target": {"ref": "C/B"}, "component": "UiImage", "op": "SetFillAmount", "arg": 0.5}]}]}]}]})");
  step();
  // The errors are expected, so output is silenced around the click; the capture still receives
  // them. Quiet mode is switched off again before the checks, so it does not carry over to later
  // tests.
  logging::setQuiet(true);
  // Created after the scene has started, so it covers just the messages from the click.
  LogCapture log;
  ui->clickByName("B");
  logging::setQuiet(false);
  EXPECT_TRUE(log.contains("has no Slider"));
  EXPECT_TRUE(log.contains("NoSuchOp"));
  // The bindings after the bad ones still ran.
  EXPECT_FLOAT_EQ(SceneObject::find("B")->getComponent<UiImage>()->fillAmount, 0.5f);
}

}  // namespace
}  // namespace ng
