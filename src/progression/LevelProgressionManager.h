#pragma once
// The 3D level map's controller on the world holder of "FirstScene". It reads the saved slot and level
// count, shows every pointer in its state, scrolls the world to the right place and takes one of three
// paths, fixed before the first frame:
//   won          "isLevelComplete" 1: the star flies into the level just done, the next pointer's ice
//                shatters, then the level opens (the flag is cleared at once)
//   replay       level count not 1, or the home button / a loss: the same level opens again
//   first visit  level count 1 and no home press: pointer 1 opens, then the level starts once
// The map never raises the slot (the race does); it only wraps a slot above the last one.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace ng {
class Camera;
class ColorFilterEffect;
class Template;
}  // namespace ng

class GpsPointerScript;

class LevelProgressionManager : public ng::Component {
 public:
  static inline ng::Handle<LevelProgressionManager> instance;
  // Set whenever a race HUD wakes: the map then skips its extra waits after a failed level.
  static inline bool firstTimeFlag = false;
  // Cleared when a race HUD starts; set by a loss by place and by the home button.
  static inline bool isHomeButtonPressed = false;
  // The first-visit camera move is running; the pointer's shatter reads and clears it.
  static inline bool isCamMovingAtFirst = false;
  static inline bool LEVEL_TO_PLAY_TESTING_ONCE = false;
  static inline int noOfPointers = 0;

  // The layout constants of the map world.
  static constexpr float kScrollOffset = 370.0f;
  static constexpr int kScrollLimiter = -1979;
  static constexpr float kSnapStep = 250.0f;
  static constexpr float kSmoothStep = 50.0f;
  static constexpr float kFirstVisitShift = 2500.0f;

  bool levelChanged = false;
  bool levelAdvancing = false;
  std::vector<ng::Handle<ng::Transform>> pointers;
  ng::Handle<ng::Transform> currentLevelPointer, nextLevelPointer, previousPointer;
  int currentLevelPointerIndex = 0, nextLevelPointerIndex = 0, previousPointerIndex = 0;
  ng::Handle<ng::Transform> mainCam;
  ng::Handle<ng::Transform> camOrgPosTransform;
  std::shared_ptr<ng::Template> winEffect;
  bool zoomInOnPoint = false;
  int LEVEL_TO_PLAY_TESTING = 0;
  bool zoomOut = false;
  ng::Vec3 mainCamOrgPos;
  float scrollPointX = 0;
  float scrollPointDistance = 0;
  int scrollLimiter = kScrollLimiter;
  int themeNumber = 0;
  int pointerNum = 1;
  bool useLookat = false;
  ng::Vec3 lookatTarget;
  bool levelTransitioning = false;
  bool startWithPreviousPointer = false;
  bool changingScrollPoint = false;
  ng::Quat newRotation = ng::Quat::identity();
  ng::Handle<ng::Camera> camRef;
  float zoomInSpeed = 1.5f;
  float finalFieldOfView = 28.0f;
  ng::Handle<ng::SceneObject> Theme_1n2, Theme_3n4, Theme_5n6;
  bool deletePrefs = false, levelChangeTest = false;
  ng::Handle<ng::ColorFilterEffect> bnwFilter;
  ng::Handle<ng::Transform> firstTheme;
  float firstThemeLastValue = 0;

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onAfterFrame() override;
  void onDestroy() override;

  void advanceToNextLevel();
  void firstLevelLoad();
  void loadScene();

  // The pointer's component at an index; nullptr past the end or on a pointer without one.
  GpsPointerScript* pointerAt(int index) const;
  // The pointer's theme group (three levels up) is active: only then is it restyled or numbered.
  bool themeActive(int index) const;
  // The scene a slot plays ("Level" + its entry in the level order).
  static std::string sceneForSlot(int slot);

 private:
  void snapWorld();
  ng::Transform* scrollTarget() const;
  void setNumber(int index, int number);
  void pickPointer();
  ng::Routine scrollStep(float speed);
  ng::Routine changeScrollPoint();
  ng::Routine levelTransition();
  ng::Routine transitionWait();
  ng::Routine loadSceneRoutine();
  ng::Routine delayTransition();
  ng::Routine currentPointRoutine();
  ng::Routine firstLevelLoadRoutine();
  ng::Routine openFirstLevel();

  int pointerCount() const { return static_cast<int>(pointers.size()); }
  ng::Handle<ng::SceneObject> winEffectInstance_;
  bool loadStarted_ = false;
};
