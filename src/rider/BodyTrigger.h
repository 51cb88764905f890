#pragma once
// The bike's two contact triggers and the track pieces they meet. Both triggers decide by the tag (and
// sometimes the name) of what they touch, testing in a fixed order; the first match wins.
//
//   BodyTrigger        over the rider: finish area, finish (place from the trigger's name), crash, stop zone
//   CoinManager        around the bike: coins, opponents and the level's "World", recycling, pick-ups, pads
//   FinishTriggerRanking   the finishing place carried in the name of the "Finish" trigger
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/math/vec.h"

namespace ng {
class AudioClip;
class AudioSource;
}  // namespace ng

namespace FinishTriggerRanking {
// The name the player's first-place finish gives the trigger.
inline constexpr const char* kPlayerFinished = "PlrFinished";
inline constexpr const char* kOpponentPrefix = "OpponentWin_";
// The digits of a finish trigger's name read as one number (saturating on absurd names); 0 without any.
int countIn(const std::string& name);
// The player's place for a finish trigger's name: the opponents' count + 1, or 1 when none is through.
int placeFor(const std::string& name);
}  // namespace FinishTriggerRanking

class BodyTrigger : public ng::Component {
 public:
  static inline ng::Handle<BodyTrigger> Instance;
  // Set once the player crosses the finish; the finish runs once per race.
  static inline bool finish = false;

  std::shared_ptr<ng::AudioClip> bonesCrackSound, hitSound, oohCrowdSound;
  ng::Handle<ng::AudioSource> bonesCrackSC, hitSC, oohCrowdSC;
  float xPos = 0.0f;

  void PlaySound();
  void StopCameraFollow();
  void CheckPlayerPos();

  void onWake() override;
  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;
  void onTriggerExit(ng::Collider& other) override;

 private:
  void finishSequence(ng::SceneObject& finishObject);
  ng::Routine stopRoutine();
  ng::Routine leaveFinishArea();
  float frameX() const;
};

class CoinManager : public ng::Component {
 public:
  int CoinScore = 10;
  // The screen point (pixels) a collected coin flies to; y and z are set on the first frame.
  ng::Vec3 targetPosition{};

  void onFirstFrame() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine coinFlight(float rate, ng::Handle<ng::SceneObject> coin);
};
