#pragma once
// Recordings: one `GhostRecordStruct` track per recorded object, gathered in a `GhostRecordContainer`,
// sampled by `GhostRecordHandler` on every sixth physics step. A track read from a file is densified
// here too (the load fill).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "replay/Ghostable.h"

// Samples by key (seconds since the start of the recording). Keys ascend in insertion order (every
// recording and every fill stores them so); a sample stored under a key that is already there replaces
// the earlier one where it stands, and a key below the last one is put in its place so that the keys
// always ascend for the replay's bisection.
class GhostMovements {
 public:
  void set(float key, const GhostTransform& t);
  const GhostTransform* find(float key) const;
  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  const std::vector<float>& keys() const { return keys_; }
  const std::vector<GhostTransform>& values() const { return values_; }
  void reserve(size_t n);

 private:
  std::vector<float> keys_;
  std::vector<GhostTransform> values_;
};

struct GhostRecordStruct {
  // Where the last loaded ghost of the player's file and of opponent files 1 to 3 ends (world x).
  static inline float plrDistCoveredAfterReplaying = 0;
  static inline float opp1_DistCoveredAfterReplaying = 0;
  static inline float opp2_DistCoveredAfterReplaying = 0;
  static inline float opp3_DistCoveredAfterReplaying = 0;

  std::string name;
  int skipStep = 5;
  int skipped = 0;
  float startedTime = 0;
  ng::Handle<Ghostable> trackedObject;
  std::shared_ptr<GhostMovements> ghostMovements = std::make_shared<GhostMovements>();
  // What the file records of the object, taken when the track starts, so a save still names the object
  // after it has been destroyed.
  std::string objectId;
  std::vector<std::string> objectMaterials;
  bool objectSkinned = false;
  bool objectBone = false;

  // ---- Load state.
  std::shared_ptr<GhostMovements> newGhostMovements;
  float prevTime = 0;
  GhostTransform prevGhostTransform;
  int firstTimeFlag = 0;
  float _dt = 0, _dx = 0, _dy = 0, _dz = 0, scaleX = 0, scaleY = 0, scaleZ = 0;
  ng::Quat targetRoation = ng::Quat::identity();
  ng::Quat prevRotation = ng::Quat::identity();
  ng::Quat resultRotation = ng::Quat::identity();
  std::vector<ng::Vec3> pfAngles;
  std::array<float, 11> pfTime{};
  std::vector<ng::Vec3> pfPosition;
  // Set when the load constructor could not build the track's ghost (a skinned model whose templates
  // are missing); the read then ends.
  std::string buildError;

  GhostRecordStruct() = default;
  // A track being recorded: takes its first sample at once, with key 0.
  GhostRecordStruct(const std::string& recordingName, Ghostable* target, float physicsNow);
  // The load constructor: builds the ghost, then fills c = 8 x skip step entries per interval.
  GhostRecordStruct(const std::string& trackName, int skip, const GhostMovements& samples, const std::string& id,
                    const std::vector<std::string>& materials, bool isSkinned, bool isBone,
                    const std::string& source = {});
  // The bone constructor: the bone of the skinned model with this id; samples kept as they are.
  GhostRecordStruct(const std::string& trackName, int skip, const GhostMovements& samples, const std::string& id,
                    Ghostable* skinnedModel);

  // One sample of the tracked object at the physics time given.
  void AddMovement(float time);
  // Interpolation tables that nothing reads.
  void PerFrameTime(float previous, float target);
  void PerFramePosition(ng::Vec3 previous, ng::Vec3 target, int frames);

  // The densified entries of a read track, without building a ghost (the fill on its own).
  static std::shared_ptr<GhostMovements> fill(const GhostMovements& samples, int skip);
  // The fill on this track's load state; sets newGhostMovements.
  std::shared_ptr<GhostMovements> fillFrom(const GhostMovements& samples);
};

struct GhostRecordContainer {
  std::string name;
  float startedTime = 0;
  float finishedTime = 0;
  std::vector<std::shared_ptr<GhostRecordStruct>> recordCollection;

  GhostRecordContainer() = default;
  // The accuracy has no effect; the engine passes 100.
  GhostRecordContainer(std::string recordingName, int accuracy, float started);
};

class GhostRecordHandler : public ng::Component {
 public:
  static inline std::vector<std::shared_ptr<GhostRecordContainer>> trackedObjects;
  // Samples every track of live recording number index.
  static void RecordMovement(size_t index, float time);
  void onPhysicsStep() override;
};
