#pragma once
// Components for developers: a frame-rate readout, coordinate and text probes, small motion tests, a
// coin spawner on a key press, two scene switches and empty placeholders for screens and data that were
// never filled in. Only the developer scenes "Main" and "Test" carry them; none takes part in the game's
// rules.
#include <array>
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ng {
class Camera;
class Template;
class Text;
class Texture;
}  // namespace ng

class Fps : public ng::Component {
 public:
  ng::Handle<ng::Text> fpsText;
  std::string label;
  float count = 0;
  static inline ng::Handle<Fps> instance;
  void onWake() override;
  void onFirstFrame() override;
  // "FPS :" and the rate rounded to the nearest whole number, halves to the even neighbour.
  static std::string rateLabel(float framesPerSecond);

 private:
  ng::Routine readout();
  void showLabel();
};

class TestDash : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> player;
  bool finishFlag = false;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  ng::Routine dash();
};

class TestTime : public ng::Component {
 public:
  float endTime = 1.5f;
  void onFirstFrame() override;

 private:
  ng::Routine move();
};

class ScreenToWorldPointExample : public ng::Component {
 public:
  ng::Handle<ng::Camera> cam;
  ng::Handle<ng::SceneObject> target;
  void onWake() override;
  void onGui() override;
};

class UpperCaseSentence : public ng::Component {
 public:
  std::string Sentence, updatedSentence, finalString;
  void onFirstFrame() override;
  std::string FirstLetterUpperCaseSentence(const std::string& wholeWord);
  static std::string FirstLetterCapital(const std::string& name);
};

class Testing : public ng::Component {
 public:
  std::shared_ptr<ng::Template> coinPrefab;
  int count = 0;
  void onFrame() override;
};

class Highlight_Lane : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> cube;
  // One flag for every lane: once a lane lit up, no lane lights until some lane sees the cube leave.
  static inline bool only_Once_Time = true;
  void onTriggerStay(ng::Collider& other) override;
  void onTriggerExit(ng::Collider& other) override;
};

class NewBehaviourScript : public ng::Component {
 public:
  int ChildAge = 0;
};

// The second placeholder of that name, with empty overridable steps.
class NewBehaviourScriptOverridable : public ng::Component {
 public:
  int ChildAge = 0;
  void onFirstFrame() override { Start(); }
  void onFrame() override { Update(); }
  virtual void Start() {}
  virtual void Update() {}
  virtual void Main() {}
};

class temp : public ng::Component {
 public:
  ng::Handle<ng::Text> lbl;
  void onFirstFrame() override;
  void scaleTarget() {}
};

class Test : public ng::Component {
 public:
  void MainScene();
  void Scene2();
};

class UITExtScript : public ng::Component {
 public:
  ng::Handle<ng::Text> textField;
  float score = 0;
  void onFirstFrame() override { score = 0; }
  void onFrame() override;
};

class LevelEditor : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> levelNumber, levelLock;
  std::array<ng::Handle<ng::SceneObject>, 3> stars{};
};

class RectangleUI : public ng::Component {};
class LevelBarScript : public ng::Component {};
class TestAnalytics : public ng::Component {};

class TestGameWinLoss : public ng::Component {
 public:
  bool gameWin = false, gamelost = false;
};

class OfflinePopUpButtons : public ng::Component {
 public:
  ng::Rect backGround, collectButton, collect2x;
};

// Authored data: a picture of spawn points.
class ScriptableObjectExample : public ng::Component {
 public:
  std::shared_ptr<ng::Texture> spawnPoints;
};

// Plain data: the race level's game manager sets the number; nothing reads it.
struct TestNew {
  static inline int myNumber = 0;
};
