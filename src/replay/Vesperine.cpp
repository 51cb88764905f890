/*
 * Runs recordings and replays, which live in the static lists of GhostRecordHandler and
 * GhostReplayHandler. A recording passes from startRecording into the tracked list, through
 * stopRecording into the cache, and from there to a file by saveRecordingFromCache, so the calls
 * have to come in that order. loadReplay builds a replay and returns the id by which the start,
 * pause, resume and stop calls find it. onWake creates the holders that startReplaying hangs
 * opponent ghosts under, so it has to run before any replay starts.
 */
#include "replay/Vesperine.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "replay/GhostDataHandler.h"
#include "replay/GhostLinks.h"
#include "rider/SmoothFollow.h"

NG_COMPONENT(Vesperine) {
  t.op("SetOpponentFalse", &Vesperine::SetOpponentFalse);
}

namespace {

// Returns the first match, or null. The shared pointer keeps the replay alive for the caller even
// after it leaves the list, and the index is written only on a hit.
std::shared_ptr<GhostReplayContainer> findReplay(const std::string& id, size_t* at = nullptr) {
  auto& list = GhostReplayHandler::recordedObjects;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->uniqueID == id) {
      if (at) *at = i;
      return list[i];
    }
  return nullptr;
}

// A bone passed in directly is skipped, because bones are recorded through their skinned owner.
// Each owner is followed at once by its bones, so one with three bones adds four entries in a row;
// loadReplay depends on that order.
void appendRecordTargets(Ghostable* g, std::vector<Ghostable*>& out) {
  if (!g || g->isBone) return;
  out.push_back(g);
  if (!g->isSkinned) return;
  for (auto& b : g->bones) out.push_back(b.get());
}

ng::SceneObject* createUnder(const std::string& name, ng::Transform* parent) {
  ng::SceneObject* o = ng::SceneObject::create(name);
  if (parent) o->transform().setParent(parent, false);
  return o;
}

}  // namespace

void Vesperine::onWake() {
  instance = this;
  ng::Transform* first = transform().childCount() > 0 ? transform().child(0) : nullptr;
  // The authored engine object has its ghost holder as first child; one is made when it is missing.
  if (!first) first = &createUnder("Ghosts", &transform())->transform();
  ghostParent = first;
  // This list is static and may still hold the holders of an earlier instance, so it is emptied
  // before new ones are added.
  oppReplayParentHolders.clear();
  oppReplayParentHolders.reserve(3);
  vesperineOpponents.clear();
  oppRplyParent = createUnder("oppRplyParent", first);
  plrRplyParent = createUnder("plrRplyParent", first);
  // Both lists get the same object, with opponent i at index i - 1. SetOpponentFalse(2) therefore
  // switches off "opp_2", the holder of the second opponent's ghosts.
  for (int i = 1; i <= 3; ++i) {
    ng::SceneObject* h = createUnder("opp_" + std::to_string(i), &oppRplyParent->transform());
    oppReplayParentHolders.push_back(h);
    vesperineOpponents.push_back(h);
  }
  GhostDataHandler::Init();
}

// ---------------------------------------------------------------------------------------------------
// Recording

void Vesperine::startRecording(const std::vector<Ghostable*>& targets, const std::string& name) {
  std::vector<Ghostable*> listed;
  listed.reserve(targets.size());
  for (Ghostable* g : targets) appendRecordTargets(g, listed);
  // Nulls and lone bones have been filtered out by now; if nothing is left, no recording is
  // created and a later stop will not find the name.
  if (listed.empty()) return;
  // Read once and given to the container and every track, so that all of them share one start
  // time.
  const float now = ng::Time::fixedTime();
  auto rec = std::make_shared<GhostRecordContainer>(name, 100, now);
  rec->recordCollection.reserve(listed.size());
  for (Ghostable* g : listed) rec->recordCollection.push_back(std::make_shared<GhostRecordStruct>(name, g, now));
  GhostRecordHandler::trackedObjects.push_back(std::move(rec));
}

void Vesperine::startRecording(Ghostable* target, const std::string& name) {
  startRecording(std::vector<Ghostable*>{target}, name);
}

void Vesperine::stopRecording(const std::string& name) {
  auto& live = GhostRecordHandler::trackedObjects;
  // If a name is being recorded twice, the one started first is stopped.
  auto it = std::find_if(live.begin(), live.end(), [&](const auto& r) { return r->name == name; });
  if (it == live.end()) {
    ng::log(name + " is not a valid ID - Aborting");
    return;
  }
  // The pointer has to be copied before the erase, which drops the list's own reference;
  // AddToCache still needs the record.
  std::shared_ptr<GhostRecordContainer> rec = *it;
  live.erase(it);
  GhostDataHandler::AddToCache(name, *rec);
}

void Vesperine::saveRecordingFromCache(const std::string& name, bool blocking, const std::string& saveName) {
  if (!GhostDataHandler::IsCached(name)) {
    ng::log("Error E1 - Cache does not contain " + name);
    return;
  }
  // The entry is looked up by name but written under saveName, so one recording can be saved under
  // several names.
  auto rec = GhostDataHandler::SaveCache[name];
  if (blocking)
    GhostDataHandler::SaveGhost(saveName, *rec);
  else
    GhostDataHandler::SaveGhostNonBlocking(saveName, rec);
}

// Static, so it can be called without an engine object; with no instance or no listeners the call
// does nothing.
void Vesperine::isSaved(const std::string& name) {
  if (Vesperine* v = instance.get())
    if (!v->OnSaved.empty()) v->OnSaved.raise(name);
}

// ---------------------------------------------------------------------------------------------------
// Replays

std::string Vesperine::loadReplay(const std::string& name) {
  std::shared_ptr<GhostReplayContainer> entry = GhostDataHandler::LoadGhost(name);
  if (!entry) return {};
  // The replay is built as a separate container with its own ghost objects, and the loaded entry
  // serves as the template. Loading one name twice gives two replays that run independently.
  auto copy = std::make_shared<GhostReplayContainer>();
  copy->name = entry->name;
  copy->finishedTime = entry->finishedTime;
  const auto& tracks = entry->replayCollection;
  for (size_t j = 0; j < tracks.size(); ++j) {
    const GhostReplayStruct& t = tracks[j];
    if (t.mySkinned) {
      GhostReplayStruct c = t;
      c.setGhost(Ghostable::InstantiateCopy(t.ghostObject.get()));
      copy->replayCollection.push_back(c);
      std::vector<ng::Handle<ng::Transform>> bones;
      // The bones come from the renderer of the new copy, not from the template, so the bone
      // tracks drive the object that was just created.
      if (auto* sk = copy->replayCollection.back().mySkinned.get()) bones = sk->bones;
      for (size_t b = 0; b < bones.size() && j + 1 + b < tracks.size(); ++b) {
        // Bone tracks follow their skinned track in bone order: a skinned track at j = 0 with
        // three bones uses tracks 1..3. The outer loop visits those again, but a track with
        // neither skin nor mesh matches no branch there.
        GhostReplayStruct bone = tracks[j + 1 + b];
        // A missing bone keeps its track with a null ghost, so later bones still line up with
        // their tracks.
        bone.setGhost(bones[b] ? &bones[b]->object() : nullptr);
        copy->replayCollection.push_back(bone);
      }
    } else if (t.myMesh) {
      GhostReplayStruct c = t;
      c.setGhost(Ghostable::InstantiateCopy(t.ghostObject.get()));
      copy->replayCollection.push_back(c);
    }
  }
  GhostReplayHandler::recordedObjects.push_back(copy);
  return copy->uniqueID;
}

void Vesperine::startReplaying(const std::string& id) {
  auto replay = findReplay(id);
  if (!replay) {
    ng::log(id + " is not a valid ID - Aborting");
    return;
  }
  const std::string player = ghostlinks::playerFileName();
  const bool isPlayer = replay->name == player;
  int k = 0;
  // The opponent number is the last character of the name, so one ending in "2" gives 2. The cast
  // to unsigned char matters because isdigit is undefined for negative values.
  if (!isPlayer && !replay->name.empty() && std::isdigit(static_cast<unsigned char>(replay->name.back())))
    k = replay->name.back() - '0';
  if (!replay->replayCollection.empty() && ghostlinks::recording()) {
    // The last track's object is the one that the camera, or the opponent's standings slot,
    // vehicle and icon, will follow.
    ng::SceneObject* g = replay->replayCollection.back().ghostObject.get();
    ng::Transform* gt = g ? &g->transform() : nullptr;
    if (isPlayer) {
      if (SmoothFollow* cam = SmoothFollow::instance.get()) cam->target = gt;
    } else if (k >= 1 && k <= 3) {
      // A name that ends in no opponent number has no vehicle, icon or standings slot to wire.
      if (auto* tt = ghostlinks::standings()) tt->SetOpponent(gt, 1, k);
      if (auto* rm = ghostlinks::replays()) {
        if (auto* v = rm->opponentVehicle(k)) {
          v->activate();
          v->SetTarget(gt);
        }
        rm->setOpponentIconTarget(k, gt);
      }
    }
  }
  int counted = 0;
  for (auto& t : replay->replayCollection) {
    if (ghostlinks::recording()) {
      if (!isPlayer) {
        // Names that match neither the first nor the second opponent file go to index 2, the third
        // holder.
        int h = replay->name == ghostlinks::opponentFileName(1) ? 0 : replay->name == ghostlinks::opponentFileName(2) ? 1 : 2;
        ng::SceneObject* ghost = t.ghostObject.get();
        if (ghost && h < static_cast<int>(oppReplayParentHolders.size()) && oppReplayParentHolders[static_cast<size_t>(h)])
          ghost->transform().setParent(&oppReplayParentHolders[static_cast<size_t>(h)]->transform());
        // The first track's material is left out; only the tracks after it add theirs to the
        // vehicle.
        if (counted > 0)
          if (auto* rm = ghostlinks::replays())
            if (auto* v = rm->opponentVehicle(h + 1))
              if (auto* mesh = t.myMesh.get()) v->AddToList(mesh->sharedMaterial());
      }
      ++counted;
    }
    t.started = ng::Time::fixedTime();
    if (auto* ghost = t.ghostObject.get()) ghost->setActive(true);
  }
  // Set last, when every track has its start time and its ghost is active.
  replay->replay = true;
}

void Vesperine::pauseReplaying(const std::string& id) {
  auto replay = findReplay(id);
  if (!replay) {
    ng::log(id + " is not a valid ID - Aborting");
    return;
  }
  for (auto& t : replay->replayCollection) t.paused = ng::Time::time();
  replay->replay = false;
}

void Vesperine::resumeReplaying(const std::string& id) {
  auto replay = findReplay(id);
  if (!replay) {
    ng::log(id + " is not a valid ID - Aborting");
    return;
  }
  // Moves the start forward by the length of the pause: started at 10, paused at 15 and resumed at
  // 18 gives 13, so playback goes on from 5 seconds in.
  for (auto& t : replay->replayCollection) t.started += ng::Time::time() - t.paused;
  replay->replay = true;
}

void Vesperine::stopReplaying(const std::string& id) {
  size_t at = 0;
  auto replay = findReplay(id, &at);
  if (!replay) return;
  for (auto& t : replay->replayCollection)
    if (auto* o = t.ghostObject.get()) ng::destroy(o);
  // Clears the list for all replays, not only for the one being stopped.
  GhostReplayHandler::deletePositions.clear();
  GhostReplayHandler::recordedObjects.erase(GhostReplayHandler::recordedObjects.begin() + static_cast<std::ptrdiff_t>(at));
  // Raised after the entry has left the list, so a listener that asks isReplaying(id) gets false.
  // The local pointer keeps the replay alive until then, which matters if id refers to its own
  // uniqueID.
  isFinished(id);
}

// Tests presence in the list only, so a replay that is paused, or loaded but not yet started, also
// counts.
bool Vesperine::isReplaying(const std::string& id) const { return findReplay(id) != nullptr; }

void Vesperine::SetOpponentFalse(int n) {
  if (n < 1 || n > static_cast<int>(vesperineOpponents.size())) return;
  ng::SceneObject* o = vesperineOpponents[static_cast<size_t>(n - 1)].get();
  if (!o) return;
  ng::log("Ghost Damaged : " + o->name());
  o->setActive(false);
}

void Vesperine::isFinished(const std::string& id) {
  if (Vesperine* v = instance.get())
    if (!v->OnFinished.empty()) v->OnFinished.raise(id);
}

std::optional<std::vector<uint8_t>> Vesperine::shareReplay(const std::string& name) {
  return GhostDataHandler::ShareReplay(name);
}
bool Vesperine::receiveReplay(const std::string& name, const std::vector<uint8_t>& bytes) {
  return GhostDataHandler::ReceiveReplay(name, bytes);
}
void Vesperine::deleteSavedReplay(const std::string& name) { GhostDataHandler::DeleteSavedReplay(name); }
bool Vesperine::isReplayExisting(const std::string& name) { return GhostDataHandler::CheckIfExists(name); }
