#pragma once
// Engine-sound simulation for a vehicle: keeps a looping engine clip playing on the object's AudioSource
// while enabled, and moves its pitch between idle and full revs as the gas pedal goes down and up.
//
// The pitch approaches its aim exponentially (frame-rate independent), the aim being maxPitch with the
// pedal down and idlePitch with it up. riseTime and fallTime are time constants: after riseTime seconds
// of gas the pitch has covered 63 % of the way from idle to max (95 % after three times that). Revs drop
// faster than they climb, as a real engine's do when the throttle closes. Volume follows the revs:
// idleVolume at idle pitch, fullVolume at max pitch, linear in between. Real (unscaled) time drives it.
#include <memory>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace ng {

class AudioClip;
class AudioSource;

class EngineSound : public Component {
 public:
  // The engine loop; when null the AudioSource's own clip plays.
  std::shared_ptr<AudioClip> clip;
  bool gasPedal = false;
  float idlePitch = 1.0f;
  float maxPitch = 2.0f;
  float riseTime = 0.6f;
  float fallTime = 0.35f;
  float idleVolume = 0.5f;
  float fullVolume = 1.0f;

  float currentPitch() const { return pitch_; }
  // 0 at idle, 1 at full revs.
  float revs() const;
  float currentVolume() const;
  AudioSource* source() const { return source_.get(); }

  void onWake() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  void apply();
  void keepPlaying();

  Handle<AudioSource> source_;
  float pitch_ = 1.0f;
};

}  // namespace ng
