#pragma once
// A local stand-in for a mobile advertising service's rewarded video. It keeps one video slot: a load
// request answers one frame later (loaded, or failed to load, or never, by the fill switch); showing a
// loaded video puts a full-screen overlay up with a five-second countdown in real time and a close
// button. The countdown reaching zero earns the reward; the close button closes the video at any time.
// Every event arrives on the main thread, at the end of a frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/services/next_frame_queue.h"

namespace ng {

class SceneObject;
class Text;

enum class AdFill { Fill, Fail, Never };

struct AdReward {
  double amount = 1.0;
  std::string type;
};

class RewardedVideo final : public System {
 public:
  static constexpr float kCountdownSeconds = 5.0f;

  explicit RewardedVideo(AdFill fill);
  ~RewardedVideo() override;

  // The service of the running engine; nullptr without one.
  static RewardedVideo* current();
  // The fill switch for engines made from now on (the command line's --ads).
  static void setFillByDefault(AdFill fill);
  static AdFill fillByDefault();
  // "fill", "fail", "never"; nothing for anything else.
  static std::optional<AdFill> parseFill(std::string_view text);
  static const char* fillName(AdFill fill);

  void setFill(AdFill fill) { fill_ = fill; }
  AdFill fill() const { return fill_; }

  void initialize(const std::string& appId);
  bool initialized() const { return initialized_; }
  const std::string& unitId() const { return unitId_; }
  // The slot holds a video that can be shown.
  bool isLoaded() const { return loaded_; }
  bool isLoading() const { return loading_; }
  void load(const std::string& unitId);
  void show();
  // The overlay's close button.
  void close();
  bool showing() const { return showing_; }
  float secondsLeft() const { return secondsLeft_; }
  // How many load requests reached the service (tests of the caller's reload timer).
  int loadRequests() const { return loadRequests_; }
  // The overlay's root, while it is up.
  SceneObject* overlay() const;

  Event<> loaded;
  Event<const std::string&> failedToLoad;
  Event<> opened;
  Event<> started;
  Event<const AdReward&> rewarded;
  Event<> closed;
  Event<> leftApplication;

  void endFrame() override;

 private:
  void post(std::function<void()> fn);
  void buildOverlay();
  void dropOverlay();
  AdFill fill_;
  bool initialized_ = false;
  std::string appId_, unitId_;
  bool loaded_ = false;
  bool loading_ = false;
  bool showing_ = false;
  bool earned_ = false;
  float secondsLeft_ = 0.0f;
  int loadRequests_ = 0;
  Handle<SceneObject> overlay_;
  Handle<Text> countdownText_;
  NextFrameQueue queue_;
};

}  // namespace ng
