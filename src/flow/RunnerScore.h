#pragma once
// The runner mode's small score pieces: the score keeper of its labels (`Monitor`), the coin balance
// label that makes room for its digits, the multiplier effects, the pick-up and its spawner.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/math/vec.h"

namespace ng {
class Text;
class UiImage;
class RectTransform;
}  // namespace ng

class Monitor : public ng::Component {
 public:
  static inline ng::Handle<Monitor> agent;
  static inline int score = 0;
  static inline int bestScore = 0;

  std::shared_ptr<ng::Template> scoreLabel;
  ng::Handle<ng::Text> rewardLabel;

  void addScore(int s);
  // Returns the label made (nullptr without a template).
  ng::SceneObject* popUpScoreLabel(int s);
  void popUpRewardLabel(const std::string& str);

  void onWake() override;
};

class CoinMoneyAdjustor : public ng::Component {
 public:
  ng::Handle<ng::RectTransform> coinImg;
  ng::Handle<ng::Text> totalMoneyText;
  int totalMoney = 0;
  int spacingValue = 12;
  float spacingMultiplier = 1.0f;
  float coinImgMaxXValue = 0.0f;
  int countDigits = 0;
  ng::Vec2 coinImgBasicPos{};

  // Decimal digits of a count, the sign left out; 0 for 0.
  static int digitsOf(int value);
  void ChangeCoinPosition(int digits);

  void onFirstFrame() override;
};

class MultiplierEffectsController : public ng::Component {
 public:
  std::vector<ng::Handle<ng::SceneObject>> effects;
  void onFrame() override;
};

class CollectableScript : public ng::Component {
 public:
  std::shared_ptr<ng::Template> scoreEffect;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine updateScoreTextLater();
};

class collectableSpawner : public ng::Component {
 public:
  std::vector<ng::Handle<ng::Transform>> spawnPoint;
  std::shared_ptr<ng::Template> scoreCircle;
  void onFirstFrame() override;
};
