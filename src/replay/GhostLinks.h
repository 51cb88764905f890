#pragma once
// What the ghost engine asks of the parts around it that come with the race ghost control, the opponent
// vehicles, the standings and the opponent set-up. Those parts implement these interfaces on their
// components and publish themselves in the `instance` handles below; while a handle is empty the call is
// skipped, as it is for any manager that is absent.
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/render/material.h"

// The race ghost controller: the names it records and loads under, and the end-of-replay notice.
class RecordingManagerLink {
 public:
  virtual ~RecordingManagerLink() = default;
  virtual std::string playerFileName() const = 0;
  // k = 1, 2, 3.
  virtual std::string opponentFileName(int k) const = 0;
  virtual bool recordsOpponent() const = 0;
  virtual void PlrReplayFinished() = 0;
};

// One opponent vehicle, as the replay wires it.
class OpponentVehicleLink {
 public:
  virtual ~OpponentVehicleLink() = default;
  virtual void activate() = 0;
  virtual void SetTarget(ng::Transform* ghost) = 0;
  virtual void AddToList(std::shared_ptr<ng::Material> material) = 0;
  // The effects channel: exhaust rate and boost flag, each truncated toward zero.
  virtual void setEffects(float particeEffValue, float boostEffValue) = 0;
};

// The opponent set-up: the three vehicles and their icons (k = 1, 2, 3; nullptr when there is none).
class ReplayManagerLink {
 public:
  virtual ~ReplayManagerLink() = default;
  virtual OpponentVehicleLink* opponentVehicle(int k) = 0;
  virtual void setOpponentIconTarget(int k, ng::Transform* ghost) = 0;
};

// The live standings.
class TrackTargetLink {
 public:
  virtual ~TrackTargetLink() = default;
  virtual void SetOpponent(ng::Transform* ghost, int value, int k) = 0;
};

namespace ghostlinks {

inline ng::Handle<ng::Component> recordingManager;
inline ng::Handle<ng::Component> replayManager;
inline ng::Handle<ng::Component> trackTarget;

template <typename T>
T* get(const ng::Handle<ng::Component>& h) {
  return dynamic_cast<T*>(h.get());
}
inline RecordingManagerLink* recording() { return get<RecordingManagerLink>(recordingManager); }
inline ReplayManagerLink* replays() { return get<ReplayManagerLink>(replayManager); }
inline TrackTargetLink* standings() { return get<TrackTargetLink>(trackTarget); }

// The names a load compares with: the race ghost controller's while it exists, else "playerFile" and
// "Level_" + L + "_" + k of the active scene's level L.
std::string playerFileName();
std::string opponentFileName(int k);
// The level number of a scene name ("Level12" -> 12); 0 when the name carries none.
int levelOfScene(const std::string& sceneName);

}  // namespace ghostlinks
