#pragma once
// The repeating track of the race and runner levels:
//
//   RampLengthHolder   how long a pooled ramp is (the local x scale of `_length`)
//   RampManager        lays pooled ramps ahead of the race bike in batches, each batch anchored at the bike,
//                      and frees each ramp once the bike is 30 units past it
//   RampManager1       the same, but every batch carries on from the far end of the last ramp laid
//   SetsManager        lays copies of one scenery set and of one sky tile end to end along +x
//   SetHandler         one set (or sky tile): jumps to the far end of the row when the bike passes it
//   SetSpawner         lays runner road pieces along +z at start
//   landTrigger        makes its road tile leap 300 units forward when the runner rider enters it
//   ThemeManager       puts the normal (or the speed) scenery textures on five shared materials
#include <memory>
#include <string>
#include <vector>

#include "content/PhaseClock.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ng {
class Template;
class Material;
class Texture;
}  // namespace ng

class RampLengthHolder : public ng::Component {
 public:
  ng::Handle<ng::Transform> _length;
};

// The fields and steps shared by the two ramp spawners; `reanchorEachBatch` is their one difference.
class RampSpawnerBase : public ng::Component {
 public:
  std::vector<ng::Handle<ng::Transform>> ramps;
  float lastPos = 0.0f;
  ng::Handle<ng::SceneObject> lastObj;
  int GAP_BETWEEN_RAMPS = 40;
  int NUMBER_OF_RAMP_TO_SPAWN = 2;
  int inProgress = 0;
  int rangeToHideRamp = 20;
  int outOfScreenValueToHideRamp = 30;
  float rampSpawnTime = 0.0f;
  float checkRampOutOfScreenTime = 0.0f;

  void HideAllRamps(bool option);
  void CheckSpawnRamp();
  void CheckRampOutOfScreen();

  void onWake() override;
  void onFirstFrame() override;

 protected:
  explicit RampSpawnerBase(bool reanchor) : reanchorEachBatch_(reanchor) {}
  virtual void publish() = 0;

 private:
  ng::Routine startRoutineBody();
  ng::Routine SpawnRamp();
  // The ramp's length, or false (with one log line per ramp) when it carries no usable RampLengthHolder.
  bool lengthOf(size_t i, float& length);
  bool reanchorEachBatch_;
  std::vector<std::string> unmeasured_;
};

class RampManager : public RampSpawnerBase {
 public:
  static inline ng::Handle<RampManager> instance;
  RampManager() : RampSpawnerBase(true) {}

 protected:
  void publish() override { instance = this; }
};

class RampManager1 : public RampSpawnerBase {
 public:
  static inline ng::Handle<RampManager1> instance;
  RampManager1() : RampSpawnerBase(false) {}

 protected:
  void publish() override { instance = this; }
};

class SetsManager : public ng::Component {
 public:
  enum class changeDir : int { right = 0, down = 1, Up = 2, left = 3 };

  static inline ng::Handle<SetsManager> instance;
  static inline int countSets = 0;
  static inline float lastPosition = 0.0f;
  static inline float length = 0.0f;
  static inline float _skyLength = 0.0f;
  static inline float skyLastPos = 0.0f;

  std::shared_ptr<ng::Template> setPrefab;
  ng::Handle<ng::Transform> setReference;
  ng::Handle<ng::SceneObject> set1, set2, set3;
  changeDir changeDirection = changeDir::right;
  float targetPos = 0.0f, targetLength = 0.0f;
  int MAX_SETS = 0;
  ng::Handle<ng::Transform> lengthObjRef;
  std::shared_ptr<ng::Template> skyPrefab;
  ng::Handle<ng::Transform> skySpawnPoint;
  int MAX_SKYBOX = 0;

  void onWake() override;

 private:
  content::MissingReferences missing_;
};

class SetHandler : public ng::Component {
 public:
  int FAR_DISTANCE = 0;
  ng::Handle<ng::Transform> length;
  float _length = 0.0f;
  // How often the pick-up trigger has asked this set to move (moved or not).
  int changeToLastRequests = 0;

  void ChangeToLast();
  void ChangeSky();
  // The local x scale of `length`, as taken before the first frame (also usable before it).
  void takeLength();

  void onFirstFrame() override { takeLength(); }
};

class SetSpawner : public ng::Component {
 public:
  std::vector<std::shared_ptr<ng::Template>> roads;
  int noOfRoadsRequired = 2;
  ng::Handle<ng::Transform> RoadParent;
  ng::Handle<ng::Transform> curRoad, nextRoad;
  float spawnDist = 487.0f;
  float curZ = 0.0f;
  ng::Vec3 oldSpawnPoint{};

  void onFirstFrame() override;
};

class landTrigger : public ng::Component {
 public:
  bool moving = false;
  void move();
  void onFirstFrame() override { moving = false; }
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine stopMoving();
};

class ThemeManager : public ng::Component {
 public:
  static inline ng::Handle<ThemeManager> agent;
  std::shared_ptr<ng::Material> bgMat_0, bgMat_1, bgMat_2, rockMat, grassMat;
  std::shared_ptr<ng::Texture> nBg_0, nBg_1, nBg_2, nRock, nGrass;
  std::shared_ptr<ng::Texture> sBg_0, sBg_1, sBg_2, sRock, sGrass;

  void setNormalTheme();
  void setSpeedTheme();
  void onFirstFrame() override;
};
