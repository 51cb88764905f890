#pragma once
// The seven-day reward popup of the hub: one cell per day with its coins, today's cell with a claim
// button, a coin text that flies away on claim and a closing animation. It is built on every entry to
// the hub from the day count of that moment, and opens when the rider-alert overlay asks for it.
#include <vector>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace ng {
class RawImage;
class RectTransform;
class Text;
}  // namespace ng

class DailyReward : public ng::Component {
 public:
  ng::Handle<ng::Text> text_day;
  ng::Handle<ng::Text> text_reward;
  ng::Handle<ng::RectTransform> star;
  // Its first child carries the badge text: "Today", "Tomorrow" or nothing.
  ng::Handle<ng::RawImage> done;
  // Carries the claim button.
  ng::Handle<ng::RectTransform> claim;
};

class DailyRewardHandler : public ng::Component {
 public:
  ng::Handle<ng::Transform> reward;
  ng::Handle<ng::RectTransform> bg;
  ng::Handle<DailyReward> dailyReward;
  int totalRewardDays = 7;
  ng::Handle<ng::Text> heading;
  int registered = 0;
  float dullValue = 0.6f;
  ng::Handle<DailyReward> claimTodayReward;
  ng::Handle<DailyReward> claimTomorrowReward;
  std::vector<int> rewardValues;
  ng::Handle<ng::RawImage> _rawImage;
  // Raised with the claimed coins when the coin flight ends.
  static inline ng::Event<int> OnRewardRecieved;
  static inline ng::Event<> OnRewardClosed;
  int rewardCoins = 0;
  ng::Handle<ng::Text> rewardText;
  static inline ng::Vec3 totalCoinsPos;
  bool isClaimButtonPressed = false;

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;

  void SetActiveDailyReward(bool show);
  void LaunchDailyReward();
  void ClaimReward();
  void DeactiveSelf();
  // Pays the claimed coins into "money"; the day-count statistics stay as they are.
  void AddRewardCoins(int coins);

 private:
  void coinFlight();
  ng::Routine closing();
  ng::RectTransform* body() const;
  bool subscribed_ = false;
};
