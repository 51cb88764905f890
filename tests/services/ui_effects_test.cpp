// The interface effects: zero padding, the layout scaler in both modes, fades, the pulse.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "riders_fixture.h"
#include "services/UiEffects.h"

namespace {

TEST(ZeroPadding, LeadingZerosUpToSixAndFourDigits) {
  struct Row {
    int n;
    const char* six;
    const char* four;
  };
  // Numbers as long as the width or longer pass unchanged, as 99999 does with four digits. A
  // negative number is padded like a one-digit one with its sign kept behind the zeros, so -5
  // comes out one character longer than the width.
  for (const Row r : {Row{7, "000007", "0007"}, Row{42, "000042", "0042"}, Row{999, "000999", "0999"},
                      Row{1000, "001000", "1000"}, Row{99999, "099999", "99999"}, Row{123456, "123456", "123456"},
                      Row{-5, "00000-5", "000-5"}}) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(ZuTextUpdater::stringIn00xxxFormat(r.n), r.six);
    EXPECT_EQ(ZuTextUpdater::stringIn00xFormat(r.n), r.four);
  }
}

// The layouts are built from JSON and the scaler's fit() is called directly with a screen size, so
// the results do not depend on the window or on any frame being stepped.
class Effects : public riderstest::RidersTest {
 protected:
  // A layout authored for 1280 x 720: one child above the middle, one below, one at 0, one hidden.
  ZuCanvasScaler* layout(int mode) {
    auto roots = build(R"({"objects": [{"name": "L", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Top", "components": [{"type": "RectTransform", "anchoredPosition": [100, 300], "sizeDelta": [200, 100]}]},
      {"name": "Bottom", "components": [{"type": "RectTransform", "anchoredPosition": [-100, -300], "sizeDelta": [200, 100]}]},
      {"name": "Middle", "components": [{"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [50, 50]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "anchoredPosition": [0, 900], "sizeDelta": [50, 50]}]}]}]})");
    root = roots[0];
    auto* s = root->addComponent<ZuCanvasScaler>();
    s->UI_SCALE_MODE = static_cast<ZuCanvasScaler::UiScaleMode>(mode);
    s->referenceResolution = {1280, 720};
    return s;
  }
  // Returns the position that fit() has left on the child. The child must exist, since the result
  // of find() is used without a check.
  ng::Vec2 at(const char* child) const {
    return root->transform().find(child)->object().getComponent<ng::RectTransform>()->anchoredPosition;
  }
  ng::SceneObject* root = nullptr;
};

TEST_F(Effects, CanvasScalerMatchingTheWidthKeepsTheGapsToTopAndBottom) {
  ZuCanvasScaler* s = layout(ZuCanvasScaler::MatchWidth);
  // The extremes start from 0, the centre of the layout, so the values checked below come from
  // this fit alone.
  s->oldHighest = s->oldLowest = s->newHighest = s->newLowest = 0;
  s->fit(2560, 1080);
  // In this mode the width sets both factors: 2560 / 1280 = 2, although the height has grown by
  // only 1080 / 720 = 1.5.
  EXPECT_FLOAT_EQ(s->wmult, 2.0f);
  EXPECT_FLOAT_EQ(s->hmult, 2.0f);
  // The highest edge is that of Top, 300 plus half its height of 100. Hidden would reach 925, so
  // inactive children are left out of the measurement.
  EXPECT_FLOAT_EQ(s->oldHighest, 350);
  EXPECT_FLOAT_EQ(s->oldLowest, -350);
  // Scaled to 600 +- 100; the gap of 10 at the top of a 720 layout is 15 on a 1080 screen.
  EXPECT_FLOAT_EQ(s->topVar, 1080 * (350.0f / 360) / 2 - 700);
  // The correction is 525 - 700 = -175, which moves Top from 600 to 425. Its upper edge is then at
  // 525, 15 below the screen's edge at 540.
  EXPECT_FLOAT_EQ(at("Top").y, 600 + s->topVar);
  EXPECT_FLOAT_EQ(at("Bottom").y, -600 + s->bottomVar);
  EXPECT_FLOAT_EQ(at("Top").y + 100, 1080.0f / 2 - 15) << "the top edge keeps its gap";
  EXPECT_FLOAT_EQ(at("Middle").y, 0) << "a child at 0 stays";
  EXPECT_FLOAT_EQ(at("Top").x, 200);
}

TEST_F(Effects, CanvasScalerMatchingTheHeightShiftsEveryChildByBothCorrections) {
  ZuCanvasScaler* s = layout(ZuCanvasScaler::MatchHeight);
  s->oldHighest = s->oldLowest = s->newHighest = s->newLowest = 0;
  s->fit(1280, 1440);
  // Here the height leads: 1440 / 720 = 2. The factor applies across as well, so x goes from 100
  // to 200 although the width has not changed.
  EXPECT_FLOAT_EQ(s->usedmult, 2.0f);
  EXPECT_FLOAT_EQ(s->topVar + s->bottomVar, 0.0f) << "a layout symmetric about the centre";
  EXPECT_FLOAT_EQ(at("Top").x, 200);
  EXPECT_FLOAT_EQ(at("Bottom").x, -200);
  // Each child gets the sum of both corrections. It is 0 for this symmetric layout, so Top ends at
  // plain 300 * 2.
  EXPECT_FLOAT_EQ(at("Top").y, 600);
}

TEST_F(Effects, AnImageFadingOverSevenTenthsOfASecondStays) {
  auto roots = build(R"({"objects": [
    {"name": "Stays", "components": [{"type": "RectTransform"}, {"type": "UiImage"}, {"type": "UIFadeOut", "duration": 0.7, "shouldRotate": false}]},
    {"name": "Goes", "components": [{"type": "RectTransform"}, {"type": "UiImage"}, {"type": "UIFadeOut", "duration": 0.5}]},
    {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "UIFadeOut", "duration": 0.5}]}]})");
  // Handles, not pointers, because two of these objects destroy themselves during the fade and
  // have to be tested afterwards.
  ng::Handle<ng::SceneObject> stays = roots[0]->handle(), goes = roots[1]->handle(), text = roots[2]->handle();
  stepSeconds(1.5f);
  ASSERT_TRUE(stays);
  // The fade itself still runs to the end: the image is fully transparent, and only the removal of
  // its object is left out at this duration.
  EXPECT_LE(stays->getComponent<ng::UiImage>()->color.a, 0.0f);
  EXPECT_FALSE(goes);
  EXPECT_FALSE(text);
}

TEST_F(Effects, FadesStopGrowingAtTheirBound) {
  auto roots = build(R"({"objects": [
    {"name": "In", "components": [{"type": "RectTransform"}, {"type": "UIFadeIn", "shouldScale": true}]},
    {"name": "Out", "components": [{"type": "RectTransform"}, {"type": "UIFadeOut", "shouldScale": true}]}]})");
  // Minutes of frames: without a bound 1.03 per frame overflows within about 50 s.
  step(60 * 90);
  // The raw pointers from build() are used again after 5400 frames, so this relies on neither
  // object having removed itself.
  for (ng::SceneObject* o : roots) {
    const ng::Vec3 s = o->transform().localScale();
    EXPECT_TRUE(std::isfinite(s.x)) << o->name();
    EXPECT_LE(s.x, kFadeScaleBound) << o->name();
    // The lower limit shows that growth went on until one more step of 3 percent would have passed
    // the bound, rather than stopping early.
    EXPECT_GT(s.x, kFadeScaleBound / 1.03f) << o->name();
  }
}

TEST_F(Effects, AWobbleConfiguredInTheFrameThatAddsItPulsesFromItsFirstFrame) {
  auto roots = build(R"({"objects": [{"name": "Badge", "scale": [2, 2, 2]}]})");
  auto* w = roots[0]->addComponent<WobbleEffect>();
  // The settings arrive after addComponent() but before the first frame, so the component must
  // read them at that frame and not while it is being added.
  w->dur = 0.5f;
  w->wobbleAmount = 1.5f;
  step();
  EXPECT_EQ(w->actualScale.x, 2.0f);
  // The peak is the object's own scale times the amount, 2 * 1.5 = 3, so a badge that is already
  // enlarged pulses from its size and not from 1.
  EXPECT_EQ(w->wobbleScale.x, 3.0f);
  stepSeconds(0.5f);
  EXPECT_NEAR(roots[0]->transform().localScale().x, 3.0f, 0.05f);
  // One duration carries the scale up to 3 and the next brings it back to 2, so a full pulse takes
  // 1 s here.
  stepSeconds(0.5f);
  EXPECT_NEAR(roots[0]->transform().localScale().x, 2.0f, 0.05f);
}

}  // namespace
