#pragma once
// A second way of handing the player's recordable objects to the race ghost control, for scenes that
// come without the ghost engine: `PlayerNeedToRecord` brings in the "MultiplayerAsset" scene (the ghost
// engine and the race ghost control) when no ghost engine is awake, hands its objects over and names
// the last of them as the one `FollowTargetForRecording` objects sit on.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "replay/Ghostable.h"

class RecordHelper : public ng::Component {
 public:
  // The object followed by every FollowTargetForRecording.
  static inline ng::Handle<ng::Transform> target;
  // Scene data that nothing reads.
  std::vector<ng::Handle<Ghostable>> objectsToRecord;
};

class PlayerNeedToRecord : public ng::Component {
 public:
  std::vector<ng::Handle<Ghostable>> GhostableTargets;

  void onWake() override;
  void onFirstFrame() override { startRoutine("firstFrameRoutine", firstFrameRoutine()); }
  void onDestroy() override;

  void On_PlayerReplay_Finished();
  void On_PlayerReplay_Started() {}
  // "[First, Second]": the objects handed over, by name.
  static std::string targetsText(const std::vector<ng::Handle<Ghostable>>& targets);

 private:
  ng::Routine firstFrameRoutine();
  // The ghost scene was asked for on waking; it arrives at the start of the next frame.
  bool waitsForGhostScene_ = false;
};

class FollowTargetForRecording : public ng::Component {
 public:
  void onPhysicsStep() override;
};
