#pragma once
// The scene loaders and scene helpers: the saved slot's level opener, the fake loading bar, the
// settings-screen loaders, the test loader, the main-parent maker, the runner references and the
// keep-alive holders.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace ng {
class RectTransform;
class Template;
class Text;
}  // namespace ng

// Opens the level of the saved map slot, whichever scene it wakes in; the first copy is kept until the
// race ghost control has loaded the opponents.
class LoadingHelper : public ng::Component {
 public:
  static inline ng::Handle<LoadingHelper> instance;
  // The slot read from the saved "targetLevelIndex": 1..42, else 1 (with a line naming the value).
  static int savedSlot();
  void EnemyLoaded();
  void onWake() override;
  void onDestroy() override;
};

// A fake progress bar shown only when a level is entered from the older level screens.
class LoadingBar : public ng::Component {
 public:
  static ng::Event<> OnLoadingCompleted;
  std::vector<std::string> dotArray{"", ".", "..", "..."};
  ng::Handle<ng::Text> loadingText, durationText;
  void onWake() override;

 private:
  ng::SceneObject* screen() const;
  ng::Routine fillBar();
  ng::Routine countPercent();
  ng::Routine cycleDots();
  bool done_ = false;
};

class MultipleScenesLoader : public ng::Component {
 public:
  void OpenChooseLanguageScene();
  void OpenFirstScene();
};

class SettingsSceneInitializer : public ng::Component {
 public:
  void OpenChooseLanguageScene();
  void OpenFirstScene();
};

class LevelLoaderScript : public ng::Component {
 public:
  void onFirstFrame() override;
};

class Initializer : public ng::Component {
 public:
  std::shared_ptr<ng::Template> mainParent;
  void onWake() override;
  void onFirstFrame() override;
};

// ---- Keep-alive holders.
class DonotDestroy : public ng::Component {
 public:
  void onFirstFrame() override;
};

class MakeLiveObject : public ng::Component {
 public:
  static inline ng::Handle<MakeLiveObject> instance;
  void onFirstFrame() override;
};

class LiveObject : public ng::Component {
 public:
  static inline ng::Handle<LiveObject> instance;
  void onWake() override;
};

class LiveSound : public ng::Component {
 public:
  static inline ng::Handle<LiveSound> instance;
  void onWake() override;
};

class LiveScript : public ng::Component {
 public:
  static inline bool isCreated = false;
  void onWake() override;
  void Main() {}
};
