/*
 * Runs the score labels, coin balance, multiplier effects and pick-ups of the runner mode. A
 * pick-up touched by the player's bike reports to GameManager and ScoreManager, then has UIManager
 * redraw the score text a little later. The multiplier effects poll ScoreManager each frame, while
 * the coin label reads the saved money once, on its first frame. Monitor keeps a separate static
 * score, which pick-ups here do not change.
 */
#include "flow/RunnerScore.h"

#include <cstdlib>

#include "flow/GameManager.h"
#include "flow/ScoreManager.h"
#include "flow/UIManager.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/screen.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

NG_COMPONENT(Monitor) {
  t.field("scoreLabel", &Monitor::scoreLabel);
  t.field("rewardLabel", &Monitor::rewardLabel);
  t.op("addScore", &Monitor::addScore);
  t.op("popUpRewardLabel", &Monitor::popUpRewardLabel);
}
NG_COMPONENT(CoinMoneyAdjustor) {
  t.field("coinImg", &CoinMoneyAdjustor::coinImg);
  t.field("totalMoneyText", &CoinMoneyAdjustor::totalMoneyText);
  t.field("spacingValue", &CoinMoneyAdjustor::spacingValue);
  t.field("spacingMultiplier", &CoinMoneyAdjustor::spacingMultiplier);
  t.field("coinImgMaxXValue", &CoinMoneyAdjustor::coinImgMaxXValue);
}
NG_COMPONENT(MultiplierEffectsController) { t.field("effects", &MultiplierEffectsController::effects); }
NG_COMPONENT(CollectableScript) { t.field("scoreEffect", &CollectableScript::scoreEffect); }
NG_COMPONENT(collectableSpawner) {
  t.field("spawnPoint", &collectableSpawner::spawnPoint);
  t.field("scoreCircle", &collectableSpawner::scoreCircle);
}

// ---------------------------------------------------------------- Monitor

void Monitor::onWake() {
  // The Monitor that woke last is the agent. The static score is not reset here and carries over
  // from an earlier Monitor.
  agent = this;
  // Nothing writes "BestScore"; it is read as the labels' starting best.
  bestScore = ng::Prefs::getInt("BestScore", 0);
}

void Monitor::addScore(int s) {
  score += s;
  // The label shows the points just added, not the total.
  popUpScoreLabel(s);
  if (score > bestScore) bestScore = score;
}

ng::SceneObject* Monitor::popUpScoreLabel(int s) {
  if (!scoreLabel) return nullptr;
  // Place and font size follow the screen: at 1920 x 1080 the label sits at (576, 540) with size
  // 64, cut down from 64.8.
  const ng::Vec3 at{0.3f * static_cast<float>(ng::Screen::width()), 0.5f * static_cast<float>(ng::Screen::height()), 0};
  ng::SceneObject* label = ng::instantiate(scoreLabel, &transform());
  if (!label) return nullptr;
  label->transform().setPosition(at);
  if (ng::Text* t = label->getComponent<ng::Text>()) {
    t->fontSize = static_cast<int>(0.06f * static_cast<float>(ng::Screen::height()));
    t->setText("+" + std::to_string(s));
  }
  return label;
}

void Monitor::popUpRewardLabel(const std::string& str) {
  ng::Text* t = rewardLabel.get();
  if (!t) return;
  ng::SceneObject* o = &t->object();
  // The same label is reused for each reward, so a shrink still pending from the previous text
  // must be stopped or it would hide the new one.
  ng::Tween::stop(o);
  o->transform().setPosition(
      {0.75f * static_cast<float>(ng::Screen::width()), 0.4f * static_cast<float>(ng::Screen::height()), 0});
  t->fontSize = static_cast<int>(0.065f * static_cast<float>(ng::Screen::height()));
  t->setText(str);
  ng::Tween::scaleTo(o, {{"scale", ng::Vec3{1, 1, 1}}, {"time", 0.5f}, {"easetype", "easeOutBack"}});
  // Both tweens are queued at once: growth ends at 0.5 s, the delay holds the text until 1.5 s,
  // and it is gone at 1.75 s.
  ng::Tween::scaleTo(o, {{"scale", ng::Vec3::zero()}, {"time", 0.25f}, {"delay", 1.5f}, {"easetype", "easeInSine"}});
}

// ---------------------------------------------------------------- Coin balance

int CoinMoneyAdjustor::digitsOf(int value) {
  // Widened first, because the absolute value of the smallest int does not fit an int.
  long long v = std::llabs(static_cast<long long>(value));
  int n = 0;
  // 1250 goes to 125, 12, 1 and 0, which counts 4 digits.
  while (v > 0) {
    ++n;
    v /= 10;
  }
  return n;
}

void CoinMoneyAdjustor::onFirstFrame() {
  // Stored before ChangeCoinPosition moves the image.
  if (coinImg) coinImgBasicPos = coinImg->anchoredPosition;
  totalMoney = ng::Prefs::getInt("money", 0);
  countDigits = digitsOf(totalMoney);
  if (ng::Text* t = totalMoneyText.get()) t->setText(std::to_string(totalMoney));
  ChangeCoinPosition(countDigits);
}

void CoinMoneyAdjustor::ChangeCoinPosition(int digits) {
  ng::RectTransform* img = coinImg.get();
  if (!img) return;
  const float x = img->anchoredPosition.x;
  // A trial move with the multiplier held so far. If it passes coinImgMaxXValue, the image is put
  // at that x and the multiplier stays unchanged.
  const float moved = x - spacingMultiplier * static_cast<float>(spacingValue * digits);
  if (moved < coinImgMaxXValue) {
    img->anchoredPosition.x = coinImgMaxXValue;
    return;
  }
  // With the default spacing 12 and multiplier 1, 4 digits and x = 100, the trial gives 52.
  // Against a limit of 0 that passes, so the multiplier becomes 1.7 and the image lands at 100 -
  // 81.6 = 18.4.
  spacingMultiplier = digits <= 2 ? 1.1f : 1.7f;
  img->anchoredPosition.x = x - spacingMultiplier * static_cast<float>(spacingValue * digits);
}

// ---------------------------------------------------------------- Multiplier effects

void MultiplierEffectsController::onFrame() {
  ScoreManager* s = ScoreManager::instance.get();
  if (!s) return;
  // Effect i belongs to multiplier i + 2: at 3 effects[1] is on and the others are off, and below
  // 2 all are off. Empty slots are skipped but keep their index, so the order of the list matters.
  for (size_t i = 0; i < effects.size(); ++i)
    if (effects[i]) effects[i]->setActive(s->multiplier >= 2 && s->multiplier == static_cast<int>(i) + 2);
}

// ---------------------------------------------------------------- Pick-ups

void CollectableScript::onTriggerEnter(ng::Collider& other) {
  if (!other.object().compareTag("PlayerBike")) return;
  if (scoreEffect) {
    const ng::Vec3 p = other.transform().position();
    if (ng::SceneObject* fx = ng::instantiate(scoreEffect, p, ng::Quat::identity())) {
      fx->transform().translate({0, 0, 6});
      ng::destroy(fx, 1.0f);
    }
  }
  ng::destroy(&object(), 1.5f);
  if (GameManager* gm = GameManager::instance.get()) gm->collected();
  if (ScoreManager* s = ScoreManager::instance.get()) s->grantPoints(1.0f);
  // The host is this pick-up, which outlives the call by 1.5 s.
  startRoutine(updateScoreTextLater());
}

ng::Routine CollectableScript::updateScoreTextLater() {
  // Must stay shorter than the 1.5 s before the pick-up is destroyed, since the pick-up hosts this
  // routine.
  co_await ng::wait::seconds(1.3);
  UIManager::UpdateScoreText();
}

void collectableSpawner::onFirstFrame() {
  if (!scoreCircle) return;
  for (const auto& point : spawnPoint) {
    if (!point) continue;
    // Each circle becomes a child of its spawn point, so it shares that point's lifetime and
    // movement.
    ng::instantiate(scoreCircle, point->position(), ng::Quat::identity(), point.get());
  }
}
