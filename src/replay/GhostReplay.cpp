/*
 * Plays recorded tracks back onto ghost objects. A recording becomes a container whose plain and
 * skinned tracks get ghosts built by Ghostable, while bone tracks take the bones of the model they
 * follow. Each physics step walks the handlers' shared list and poses the tracks of containers
 * whose replay flag is set, picking the sample by game time minus the track's start. When a track
 * runs out, its container's index goes into deletePositions and the end is reported to the
 * recording manager; the container itself stays in the list.
 */
#include "replay/GhostReplay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "replay/GhostLinks.h"

// Registered without fields: both lists are static, so all handlers share them.
NG_COMPONENT(GhostReplayHandler) {}

// ---------------------------------------------------------------------------------------------------
// GhostReplayStruct

GhostReplayStruct::GhostReplayStruct(const GhostMovements& samples, float startTime, ng::SceneObject* ghost)
    : started(startTime) {
  // Sorted by key, whatever order the samples came in.
  std::vector<size_t> order(samples.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting indices leaves the caller's samples untouched, and stability keeps samples with equal
  // keys in arrival order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return samples.keys()[a] < samples.keys()[b]; });
  ghostMovements = std::make_shared<GhostMovements>();
  for (size_t i : order) ghostMovements->set(samples.keys()[i], samples.values()[i]);
  setGhost(ghost);
}

// The samples are shared, not copied, and started stays 0 until it is set, so keys count from game
// time 0.
GhostReplayStruct::GhostReplayStruct(const GhostRecordStruct& track, ng::SceneObject* ghost)
    : name(track.name), ghostMovements(track.ghostMovements) {
  setGhost(ghost);
}

// The renderers are looked up once here because MoveToNext needs them every step; null clears all
// three handles.
void GhostReplayStruct::setGhost(ng::SceneObject* ghost) {
  ghostObject = ghost;
  myMesh = ghost ? ghost->getComponent<ng::MeshRenderer>() : nullptr;
  mySkinned = ghost ? ghost->getComponent<SkinnedMeshRenderer>() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// GhostReplayContainer

GhostReplayContainer::GhostReplayContainer() : uniqueID(ng::guidText()) {}

GhostReplayContainer::GhostReplayContainer(const GhostRecordContainer& recording, std::string* error)
    : name(recording.name), finishedTime(recording.finishedTime), uniqueID(ng::guidText()) {
  const auto& tracks = recording.recordCollection;
  auto trackFrom = [&](const GhostRecordStruct& t, bool newGhost) {
    GhostReplayStruct r(t, nullptr);
    Ghostable* g = t.trackedObject.get();
    // The load already reported an id that names no mesh.
    if (newGhost && g && !g->isBone)
      r.setGhost(Ghostable::InstantiateSavedMesh(g->id, g->materialsPath, g->isSkinned, nullptr, {}, true));
    return r;
  };
  for (size_t j = 0; j < tracks.size(); ++j) {
    Ghostable* g = tracks[j]->trackedObject.get();
    // Bone tracks are taken up by the inner loop of the model before them.
    if (g && g->isBone) continue;
    if (!g || !g->isSkinned) {
      replayCollection.push_back(trackFrom(*tracks[j], true));
      continue;
    }
    GhostReplayStruct model = trackFrom(*tracks[j], true);
    if (!model.ghostObject) {
      if (error) *error = "skinned object id \"" + g->id + "\" could not be built";
      destroyGhosts();
      return;
    }
    std::vector<ng::Handle<ng::Transform>> bones;
    if (auto* skin = model.mySkinned.get()) bones = skin->bones;
    replayCollection.push_back(model);
    // Bone b of the model at j reads track j + 1 + b: a model at 2 with three bones uses tracks 3,
    // 4 and 5. The recording must keep that order.
    for (size_t b = 0; b < bones.size(); ++b) {
      if (j + 1 + b >= tracks.size()) {
        if (error) *error = "fewer bone records than the model \"" + g->id + "\" has bones";
        destroyGhosts();
        return;
      }
      GhostReplayStruct bone = trackFrom(*tracks[j + 1 + b], false);
      // An empty bone slot still gets a track, so the numbering of the later ones holds.
      bone.setGhost(bones[b] ? &bones[b]->object() : nullptr);
      replayCollection.push_back(bone);
    }
  }
}

GhostReplayContainer::GhostReplayContainer(const GhostReplayStruct& track)
    : name(track.name), uniqueID(ng::guidText()), replayCollection{track} {}

GhostReplayContainer::GhostReplayContainer(std::vector<GhostReplayStruct> tracks)
    : name(tracks.empty() ? std::string("null") : tracks.front().name),
      uniqueID(ng::guidText()),
      replayCollection(std::move(tracks)) {}

// A skinned ghost's bone hierarchy hangs under the ghost holder and not under the model, so
// destroying the model alone would leave it behind. The tracks stay in the collection.
void GhostReplayContainer::destroyGhosts() {
  for (auto& t : replayCollection) {
    if (auto* sk = t.mySkinned.get())
      if (auto* root = sk->rootBone.get()) ng::destroy(&root->object());
    if (auto* o = t.ghostObject.get()) ng::destroy(o);
  }
}

// ---------------------------------------------------------------------------------------------------
// GhostReplayHandler

bool GhostReplayHandler::MoveToNext(GhostReplayContainer& replay, size_t j, float t) {
  if (j >= replay.replayCollection.size()) return false;
  GhostReplayStruct& track = replay.replayCollection[j];
  if (!track.ghostMovements) return false;
  const std::vector<float>& keys = track.timeSteps();
  const float e = t - track.started;
  // The last key itself still plays; only a later time ends the track.
  if (keys.empty() || e > keys.back()) return false;
  // A replay left from an earlier scene has lost its ghosts: nothing to move.
  ng::SceneObject* ghost = track.ghostObject.get();
  if (!ghost) return true;
  // The greatest key at or below e; before the first key (a step right after a start or resume taken
  // between steps), the first sample.
  auto it = std::upper_bound(keys.begin(), keys.end(), e);
  // With keys 0, 0.2, 0.4 and 0.6 and e = 0.5, upper_bound finds index 3 and sample 2 is used.
  // Poses step from sample to sample without blending.
  size_t at = it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
  const GhostTransform& s = track.ghostMovements->values()[at];
  ng::Transform& tr = ghost->transform();
  tr.setPosition(s.position);
  if (j == 0) {
    if (ghostlinks::recording() && replay.name != ghostlinks::playerFileName()) {
      for (int k = 1; k <= 3; ++k) {
        if (replay.name != ghostlinks::opponentFileName(k)) continue;
        if (auto* rm = ghostlinks::replays())
          if (auto* v = rm->opponentVehicle(k)) v->setEffects(std::trunc(s.position.x), std::trunc(s.position.y));
        break;
      }
    }
  }
  tr.setRotation(ng::Quat::euler(s.rotation));
  tr.setLocalScale(s.scale);
  if (auto* m = track.myMesh.get())
    m->setEnabled(s.isEnabled);
  else if (auto* sk = track.mySkinned.get())
    sk->setEnabled(s.isEnabled);
  return true;
}

void GhostReplayHandler::onPhysicsStep() {
  const float t = ng::Time::time();
  for (size_t i = 0; i < recordedObjects.size(); ++i) {
    // Held here: an end report may stop replays and change the list.
    std::shared_ptr<GhostReplayContainer> replay = recordedObjects[i];
    if (!replay->replay) continue;
    for (size_t j = 0; j < replay->replayCollection.size(); ++j) {
      if (MoveToNext(*replay, j, t)) continue;
      // Tracks of one replay may end at different steps; the first to end reports for all while
      // the index stays listed.
      if (std::find(deletePositions.begin(), deletePositions.end(), static_cast<int>(i)) != deletePositions.end())
        continue;
      deletePositions.push_back(static_cast<int>(i));
      if (auto* rm = ghostlinks::recording()) {
        if (rm->recordsOpponent()) rm->PlrReplayFinished();
        // Looked up afresh, since the report just above may have changed both the manager and the
        // tracks.
        if (ghostlinks::recording() && replay->replayCollection.size() > j &&
            replay->replayCollection[j].name == ghostlinks::playerFileName())
          ghostlinks::recording()->PlrReplayFinished();
      }
    }
  }
}
