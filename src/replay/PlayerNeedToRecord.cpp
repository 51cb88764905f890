/*
 * Connects the objects to be recorded with the recording manager. Waking requests the ghost scene
 * if needed, the first-frame routine then subscribes to the manager and hands over the targets,
 * and destruction unsubscribes. The last target's transform is also shared through the static
 * RecordHelper::target, which FollowTargetForRecording copies on every physics step.
 */
#include "replay/PlayerNeedToRecord.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "replay/RecordingManager.h"
#include "replay/Vesperine.h"

NG_COMPONENT(RecordHelper) { t.field("objectsToRecord", &RecordHelper::objectsToRecord); }
NG_COMPONENT(PlayerNeedToRecord) {
  t.field("GhostableTargets", &PlayerNeedToRecord::GhostableTargets);
  t.op("On_PlayerReplay_Finished", &PlayerNeedToRecord::On_PlayerReplay_Finished);
  t.op("On_PlayerReplay_Started", &PlayerNeedToRecord::On_PlayerReplay_Started);
}
NG_COMPONENT(FollowTargetForRecording) {}

void PlayerNeedToRecord::onWake() {
  if (!GhostableTargets.empty())
    if (Ghostable* first = GhostableTargets.front().get()) {
      // Like the race bike's first recordable object: a world position of its own.
      first->transform().setParent(nullptr);
      first->transform().setPosition(ng::Vec3::zero());
    }
  // An existing instance means the scene is not requested again, so waitsForGhostScene_ keeps its
  // value and the routine below need not wait for it.
  if (!Vesperine::instance) {
    ng::log("Loaded from Here");
    waitsForGhostScene_ = ng::engine().loadScene("MultiplayerAsset", ng::LoadMode::Additive);
  }
}

ng::Routine PlayerNeedToRecord::firstFrameRoutine() {
  // Scene loads take effect at the start of the next frame: give the ghost scene asked for on waking
  // that frame to arrive before looking for its race ghost control.
  if (waitsForGhostScene_ && !RecordingManager::instance) co_await ng::wait::frame();
  // The wait above is a single frame, not a loop; if the manager is still absent, nothing is
  // subscribed and RecordHelper::target stays as it was.
  if (RecordingManager* rm = RecordingManager::instance.get()) {
    rm->OnPlayerReplayFinished.add(this, &PlayerNeedToRecord::On_PlayerReplay_Finished);
    rm->OnPlayerReplayStarted.add(this, &PlayerNeedToRecord::On_PlayerReplay_Started);
    rm->targets.assign(GhostableTargets.begin(), GhostableTargets.end());
    ng::log("L " + targetsText(rm->targets));
    // Cleared first because the static may still hold an earlier target; an empty list or a null
    // last entry then leaves it null.
    RecordHelper::target.reset();
    if (!GhostableTargets.empty())
      if (Ghostable* last = GhostableTargets.back().get()) RecordHelper::target = &last->transform();
  } else {
    ng::log("......RecordingManager...Null");
  }
  co_await ng::wait::seconds(10);
}

void PlayerNeedToRecord::onDestroy() {
  // Looked up again because the manager may have gone first, or never been there.
  if (RecordingManager* rm = RecordingManager::instance.get()) {
    rm->OnPlayerReplayFinished.remove(this, &PlayerNeedToRecord::On_PlayerReplay_Finished);
    rm->OnPlayerReplayStarted.remove(this, &PlayerNeedToRecord::On_PlayerReplay_Started);
  }
}

void PlayerNeedToRecord::On_PlayerReplay_Finished() { ng::log("On_PlayerReplay_Finished"); }

std::string PlayerNeedToRecord::targetsText(const std::vector<ng::Handle<Ghostable>>& targets) {
  std::string s = "[";
  for (size_t i = 0; i < targets.size(); ++i) {
    if (i) s += ", ";
    const Ghostable* g = targets[i].get();
    // Null entries keep their place, as in "[a, null, b]", so positions match the target list.
    s += g ? g->object().name() : "null";
  }
  return s + "]";
}

void FollowTargetForRecording::onPhysicsStep() {
  ng::Transform* t = RecordHelper::target.get();
  // Without a target the follower keeps its last pose.
  if (!t) return;
  transform().setPosition(t->position());
  transform().setEulerAngles(t->eulerAngles());
}
