#pragma once
// Loaded replays: `GhostReplayContainer` with one `GhostReplayStruct` per track, played step by step by
// `GhostReplayHandler`.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "replay/GhostRecord.h"

struct GhostReplayStruct {
  std::string name;
  ng::Handle<ng::SceneObject> ghostObject;
  ng::Handle<ng::MeshRenderer> myMesh;
  ng::Handle<SkinnedMeshRenderer> mySkinned;
  float started = 0;
  float paused = 0;
  // Shared with the track it came from; its keys are the time steps, ascending.
  std::shared_ptr<GhostMovements> ghostMovements;

  GhostReplayStruct() = default;
  // Constructors that nothing in the game calls: from samples, a start time and a ghost (the keys sorted
  // ascending), and from a track with a given ghost.
  GhostReplayStruct(const GhostMovements& samples, float startTime, ng::SceneObject* ghost);
  GhostReplayStruct(const GhostRecordStruct& track, ng::SceneObject* ghost);

  const std::vector<float>& timeSteps() const { return ghostMovements->keys(); }
  void setGhost(ng::SceneObject* ghost);
};

struct GhostReplayContainer {
  std::string name = "null";
  float finishedTime = 0;
  std::string uniqueID;
  bool replay = false;
  std::vector<GhostReplayStruct> replayCollection;

  // The empty replay of a missing file, named "null".
  GhostReplayContainer();
  // From a read recording: builds a ghost per track, bones through their model. `error` is set (and the
  // ghosts built so far destroyed) when a skinned model has fewer bone tracks than bones.
  GhostReplayContainer(const GhostRecordContainer& recording, std::string* error = nullptr);
  // Constructors that nothing in the game calls.
  explicit GhostReplayContainer(const GhostReplayStruct& track);
  explicit GhostReplayContainer(std::vector<GhostReplayStruct> tracks);

  void destroyGhosts();
};

class GhostReplayHandler : public ng::Component {
 public:
  static inline std::vector<std::shared_ptr<GhostReplayContainer>> recordedObjects;
  static inline std::vector<int> deletePositions;

  // Moves track j of the replay to its pose at game time t; false once t is past the last key.
  static bool MoveToNext(GhostReplayContainer& replay, size_t j, float t);
  void onPhysicsStep() override;
};
