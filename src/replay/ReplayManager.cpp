/*
 * Builds a level's opponents in two steps and hands them out by number. onWake creates the
 * vehicles and reseeds the standings' names; firstFrameRoutine then hooks up to the recording
 * manager's replay events and creates the icons. Both lists are indexed like the vehicle
 * templates, so slot i belongs to opponent i + 1, and the two lookups at the end turn that number
 * back into a slot.
 */
#include "replay/ReplayManager.h"

#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"
#include "replay/Guns.h"
#include "replay/OpponentVehicle.h"
#include "replay/RecordingManager.h"
#include "replay/TrackTarget.h"

NG_COMPONENT(ReplayManager) {
  t.field("_opponentVehiclesPrefab", &ReplayManager::_opponentVehiclesPrefab);
  t.field("_playersVehiclesPrefab", &ReplayManager::_playersVehiclesPrefab);
  t.field("opponentIconPrefab", &ReplayManager::opponentIconPrefab);
}

void ReplayManager::onWake() {
  instance = this;
  ghostlinks::replayManager = handle();
  // Sized up front with empty handles, so a template that yields no vehicle leaves a gap instead
  // of shifting the opponents after it: opponent 3 stays at index 2.
  opponentVehicles.assign(_opponentVehiclesPrefab.size(), {});
  opponentIcon.assign(_opponentVehiclesPrefab.size(), {});
  TrackTarget::names.clear();
  TrackTarget::crowns.clear();
  for (size_t i = 0; i < _opponentVehiclesPrefab.size(); ++i) {
    ng::SceneObject* o = _opponentVehiclesPrefab[i] ? ng::instantiate(_opponentVehiclesPrefab[i]) : nullptr;
    if (!o) continue;
    o->transform().setPosition(ng::Vec3::zero());
    OpponentVehicle* v = o->getComponent<OpponentVehicle>();
    if (!v) {
      ng::log("ReplayManager: vehicle template " + std::to_string(i + 1) + " has no OpponentVehicle");
      continue;
    }
    opponentVehicles[i] = v;
    if (GunContainer* gc = GunContainer::instance.get())
      if (i < gc->gunIndexes.size()) v->gunPrefab = gc->gunIndexes[i].gunPrefabList;
    v->characterNum = static_cast<int>(i) + 1;
    if (i < 3) TrackTarget::setName(static_cast<int>(i), v->currentCharacterName);
  }
}

void ReplayManager::onFirstFrame() { startRoutine(firstFrameRoutine()); }

// The wait is bounded: after three frames the set-up goes on with whatever has woken, which is why
// each HUD object is tested again before use.
ng::Routine ReplayManager::firstFrameRoutine() {
  // The standings' icons live on the HUD of the additive gameplay scene; give it its frames to wake.
  for (int i = 0; i < 3 && !(TrackTarget::instance && RecordingManager::instance); ++i) co_await ng::wait::frame();
  if (RecordingManager* rm = RecordingManager::instance.get()) {
    // Kept so that onDestroy unsubscribes from this very manager, whatever
    // RecordingManager::instance names by then.
    recording_ = rm->handle();
    rm->OnPlayerReplayStarted.add(this, &ReplayManager::OnPlayerReplayStarted);
    rm->OnCancelReplay.add(this, &ReplayManager::OnPlayerReplayStarted);
  }
  IconPositions* ip = IconPositions::instance.get();
  for (size_t i = 0; i < _opponentVehiclesPrefab.size(); ++i) {
    if (i >= opponentIconPrefab.size() || !opponentIconPrefab[i]) continue;
    ng::SceneObject* icon = ng::instantiate(opponentIconPrefab[i]);
    if (!icon) continue;
    icon->transform().setPosition(ng::Vec3::zero());
    icon->transform().setLocalScale({2, 2, 2});
    icon->transform().setLocalEulerAngles({0, 180, 0});
    FollowOpponentPosition* f = icon->getComponent<FollowOpponentPosition>();
    opponentIcon[i] = f;
    if (ip && i < 3) {
      // Replaces the zero position set above. The floating icon and the standings entry get the
      // same picture; icons past the third get neither place nor picture.
      icon->transform().setLocalPosition(ip->oppIconPositions[i]);
      if (f && f->mat)
        if (ng::MeshRenderer* mr = f->mat->getComponent<ng::MeshRenderer>()) mr->material().setMainTexture(ip->oppIconImages[i]);
      if (TrackTarget* tt = TrackTarget::instance.get())
        if (i < tt->opponentIcons.size() && tt->opponentIcons[i]) tt->opponentIcons[i]->texture = ip->oppIconImages[i];
    }
  }
}

void ReplayManager::onDestroy() {
  if (auto* rm = dynamic_cast<RecordingManager*>(recording_.get())) {
    rm->OnPlayerReplayStarted.removeOwner(this);
    rm->OnCancelReplay.removeOwner(this);
  }
  // Another manager may already have claimed these in its onWake, so they are cleared only while
  // they still name this one.
  if (instance.get() == this) instance.reset();
  if (ghostlinks::replayManager.get() == this) ghostlinks::replayManager.reset();
}

OpponentVehicleLink* ReplayManager::opponentVehicle(int k) {
  // With three vehicles, k = 1 reads index 0, while 0 and 4 give nullptr.
  if (k < 1 || static_cast<size_t>(k) > opponentVehicles.size()) return nullptr;
  return opponentVehicles[static_cast<size_t>(k - 1)].get();
}

void ReplayManager::setOpponentIconTarget(int k, ng::Transform* ghost) {
  if (k < 1 || static_cast<size_t>(k) > opponentIcon.size()) return;
  if (FollowOpponentPosition* f = opponentIcon[static_cast<size_t>(k - 1)].get()) f->target = ghost;
}
