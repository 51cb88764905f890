#pragma once
// Developer drivers and leftovers of the ghost engine, shown in the "ReplayTools" scene: the test-button
// driver, the lap-ghost driver, the opponents' display names, two replay components that only carry
// scene data, and two followers (an object on an object, a screen label on an object).
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "replay/Ghostable.h"

namespace ng {
class Camera;
class Collider;
class RectTransform;
}  // namespace ng

// One operation per test button, each on the recording or replay named "test"; every call is logged with
// the real time since start-up before and after it.
class ButtonTest : public ng::Component {
 public:
  static inline ng::Handle<ButtonTest> instance;
  // The id of the replay "test" last loaded.
  static inline std::string uniq;
  std::vector<ng::Handle<Ghostable>> targets;

  void onWake() override { instance = this; }
  void onFirstFrame() override;
  void onDestroy() override;

  void startRecording();
  void stopRecording();
  void loadReplaying();
  void startReplaying();
  void pauseReplaying();
  void stopReplaying();
  void resumeReplaying();
  void saveRecording();
  void Vesperine_instance_OnSaved(const std::string& name);

 private:
  bool subscribed_ = false;
};

// Lap ghosts: the first "Car" through the goal starts recording; each later pass stops the lap, loads
// the file saved under saveName and replays it, then records the next lap.
class GoalController : public ng::Component {
 public:
  std::vector<ng::Handle<Ghostable>> targets;
  bool isRecording = false;
  std::string uniqueID;
  std::string saveName;

  void onTriggerEnter(ng::Collider& other) override;
};

// The opponents' display names (nothing reads them yet) and the saved choice of them.
class OpponentsNameScript : public ng::Component {
 public:
  static const std::vector<std::string> opponentNames;
  static void shuffleOpponentIndexes() {}
  // Reads "SelectedOpponentNameIndexes" (";"-separated indexes) and returns the indexes it holds; parts
  // that are not whole numbers within the name list are left out.
  static std::vector<int> getSelectedOpponentsIndexes();
};

class ReplayTrigger : public ng::Component {
 public:
  // Declared for the replay's checkpoints and crashes; nothing subscribes to them or raises them.
  ng::Event<> OnRestartFromCP_replay;
  static inline ng::Event<> OnRestartPlayerFromCP_Replay;
  ng::Event<> OnCrashedEvent;

  // Scene data that nothing reads.
  std::string myTag;
  ng::Handle<ng::SceneObject> platformReference;
  std::string parentName;
  std::shared_ptr<ng::Material> myMaterial;
  std::vector<std::shared_ptr<ng::Material>> playerCarMaterials;
  std::vector<std::shared_ptr<ng::Material>> oppMaterials;
  bool crashedFlag = false;
  int actualOpponentNumber = 0;
  bool collisionFlag = false;
  float alphaValue = 0;
  float duration = 0;
  std::shared_ptr<ng::Material> transparentMaterial;
  float ALPHA_VALUE = 0;
};

class ReplayBodyCollision : public ng::Component {
 public:
  // Scene data that nothing reads.
  std::string myTag;
  bool triggerFlag = false;
  ng::Handle<ng::SceneObject> platformReference;
  bool crashedFlag = false;
};

// Copies its target's local position and local angles every frame.
class FollowTarget : public ng::Component {
 public:
  ng::Handle<ng::Transform> target;
  void onFrame() override;
};

// Keeps an interface label over an object: a little above it (0.4 of its height), shifted by adjustPos
// in screen pixels.
class FollowToGameObj : public ng::Component {
 public:
  ng::Handle<ng::Transform> target;
  ng::Vec2 adjustPos{0, 0};
  ng::Vec3 splHeightPos{};
  ng::Vec3 pos{};
  ng::Handle<ng::RectTransform> rectTransform;
  ng::Handle<ng::Camera> mainCamera;

  void onFirstFrame() override;
  void onFrame() override;
};
