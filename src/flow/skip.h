#pragma once
// The skip-level buttons of the lose menu: from the second non-win in a row they offer a rewarded video,
// and a video watched to the end completes the level as skipped.
#include "platform/core/object.h"

// What both skip buttons share: the request, the close handler and the visibility rule.
class SkipLevelButton : public ng::Component {
 public:
  void SkipLevelReq();
  void OnSkipLevel();
  // Completes the level as skipped when the close carries the reward; in a scene without a live race
  // level there is no level to complete, and only the status is reset.
  static void completeSkippedLevel();

  void onEnable() override;

 protected:
  void subscribe();
  void unsubscribe();
  bool subscribed_ = false;
};

class skip : public SkipLevelButton {
 public:
  void onWake() override;
  void onDestroy() override;
};

class skipLiveButton : public SkipLevelButton {
 public:
  // No code sets it, so every copy subscribes.
  static inline ng::Handle<skipLiveButton> instance;
  void onWake() override;
  void onDestroy() override;
};
