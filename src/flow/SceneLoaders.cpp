/*
 * Loads scenes by name and decides which objects outlive a load. LoadingHelper turns the saved
 * slot into a level through the order table, LoadingBar plays a timed progress display and then
 * starts the race HUD, and the settings loaders open the language and first scenes. The bar
 * measures no real loading: its three routines run side by side on fixed waits and share `done_`,
 * which the percent counter sets to end the dots. Three of the keep-alive holders settle
 * duplicates through a static handle, so the copy that runs first survives.
 */
#include "flow/SceneLoaders.h"

#include <climits>

#include "flow/GamePlayUIManager.h"
#include "flow/GlobalValues.h"
#include "flow/LevelSelectionUImanager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progression/LevelOrder.h"
#include "progression/ScrollLevel.h"

NG_COMPONENT(LoadingHelper) {}
NG_COMPONENT(LoadingBar) {
  t.field("loadingText", &LoadingBar::loadingText);
  t.field("durationText", &LoadingBar::durationText);
}
NG_COMPONENT(MultipleScenesLoader) {
  t.op("OpenChooseLanguageScene", &MultipleScenesLoader::OpenChooseLanguageScene);
  t.op("OpenFirstScene", &MultipleScenesLoader::OpenFirstScene);
}
NG_COMPONENT(SettingsSceneInitializer) {
  t.op("OpenChooseLanguageScene", &SettingsSceneInitializer::OpenChooseLanguageScene);
  t.op("OpenFirstScene", &SettingsSceneInitializer::OpenFirstScene);
}
NG_COMPONENT(LevelLoaderScript) {}
NG_COMPONENT(Initializer) { t.field("mainParent", &Initializer::mainParent); }
NG_COMPONENT(DonotDestroy) {}
NG_COMPONENT(MakeLiveObject) {}
NG_COMPONENT(LiveObject) {}
NG_COMPONENT(LiveSound) {}
NG_COMPONENT(LiveScript) {}

ng::Event<> LoadingBar::OnLoadingCompleted = [] {
  ng::Event<> e;
  e.add([] {});
  return e;
}();

namespace {
// The keep-one-instance rule: a live instance makes this object go; otherwise this one is kept.
template <typename T>
void keepOne(ng::Handle<T>& instance, T* self) {
  // The comparison with `self` lets the kept object pass through again without destroying itself.
  // A duplicate takes its whole scene object with it, not just this component.
  if (instance && instance.get() != self) {
    ng::destroy(&self->object());
    return;
  }
  instance = self;
  ng::keepAcrossLoads(&self->object());
}
}  // namespace

// ---------------------------------------------------------------- LoadingHelper

int LoadingHelper::savedSlot() {
  const std::string key = GlobalValues::TargetLevelIndex();
  if (!ng::Prefs::hasKey(key)) return 1;
  // INT_MIN serves as a marker for a key that exists but holds no number. A missing key has
  // already returned 1 without a log line, while a stored 0 or 43 is reported and also becomes 1.
  const int slot = ng::Prefs::getInt(key, INT_MIN);
  if (slot == INT_MIN) {
    ng::logf("LoadingHelper: saved slot '{}' is not a number, slot 1 opens", ng::Prefs::getString(key, ""));
    return 1;
  }
  if (slot < 1 || slot > GlobalValues::MAX_LEVELS) {
    ng::logf("LoadingHelper: saved slot {} is outside 1..{}, slot 1 opens", slot, GlobalValues::MAX_LEVELS);
    return 1;
  }
  return slot;
}

void LoadingHelper::onWake() {
  // Later copies are not removed: each one opens the saved level too.
  if (!instance) {
    instance = this;
    ng::keepAcrossLoads(&object());
  }
  // The slot is used directly as the index into `levelOrders`, with no minus one, so the table
  // needs an entry for each slot up to MAX_LEVELS. `savedSlot` must do its range check first. Slot
  // 5 loads "Level" plus the number in `levelOrders[5]`.
  GlobalValues::targetLevelIndex = savedSlot();
  GlobalValues::currentLevelNumber = ng::Prefs::getInt(GlobalValues::CurrentLevelNumber(), 1);
  ng::engine().loadScene("Level" + std::to_string(LevelOrder::levelOrders[static_cast<size_t>(
                                       GlobalValues::targetLevelIndex)]));
}

void LoadingHelper::onDestroy() {
  // A later copy that dies must not clear the handle to the first one.
  if (instance.get() == this) instance.reset();
}

void LoadingHelper::EnemyLoaded() {
  ng::log("DestorySelf");
  ng::destroy(&object());
}

// ---------------------------------------------------------------- LoadingBar

ng::SceneObject* LoadingBar::screen() const {
  // The screen is the bar's grandparent; a shallower hierarchy gives null and the callers then
  // hide nothing.
  ng::Transform* parent = transform().parent();
  ng::Transform* grand = parent ? parent->parent() : nullptr;
  return grand ? &grand->object() : nullptr;
}

void LoadingBar::onWake() {
  // On any other entry the bar hides at once and starts no routine, so `OnLoadingCompleted` is not
  // raised.
  if (!ScrollLevel::isComingFromAreaScene) {
    if (ng::SceneObject* s = screen()) s->setActive(false);
    return;
  }
  startRoutine(fillBar());
  startRoutine(countPercent());
  startRoutine(cycleDots());
}

ng::Routine LoadingBar::fillBar() {
  co_await ng::wait::seconds(0.5);
  auto* bar = object().getComponent<ng::RectTransform>();
  ng::Transform* parent = transform().parent();
  auto* frame = parent ? parent->object().getComponent<ng::RectTransform>() : nullptr;
  if (!bar || !frame) {
    ng::log("LoadingBar: the bar and its frame need rectangles");
    co_return;
  }
  const float d = frame->size().x;
  if (d > 0.0f) {
    while (bar->size().x < d) {
      bar->sizeDelta.x += 10.0f;
      // The waits add up to about 0.15 s whatever the width. A frame 600 wide, filled from zero,
      // takes 60 steps of 10 with 0.0025 s each; a width of 605 takes 61 steps and ends 5 over.
      co_await ng::wait::seconds(0.15 / (d / 10.0));
    }
  }
  OnLoadingCompleted.raise();
}

ng::Routine LoadingBar::countPercent() {
  co_await ng::wait::seconds(0.5);
  co_await ng::wait::seconds(0.15 / 100.0);
  for (int count = 1; count <= 100; ++count) {
    if (ng::Text* t = durationText.get()) t->setText(std::to_string(count) + "%");
    if (count < 100) co_await ng::wait::seconds(0.15 / 100.0);
  }
  // Cleared here so that the next bar to wake stays hidden unless the flag is set again.
  ScrollLevel::isComingFromAreaScene = false;
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->startRoutine(hud->startGameAfterDelay(0.5f));
  else ng::log("LoadingBar: no race HUD to start");
  co_await ng::wait::seconds(0.5);
  // `cycleDots` sees this at its next check, at most one 0.2 s wait later.
  done_ = true;
  if (ng::SceneObject* s = screen()) s->setActive(false);
}

ng::Routine LoadingBar::cycleDots() {
  // The modulo needs a `dotArray` that is not empty; with its four entries one round lasts about
  // 0.8 s.
  for (size_t i = 0; !done_; i = (i + 1) % dotArray.size()) {
    if (ng::Text* t = loadingText.get()) t->setText("Loading" + dotArray[i]);
    co_await ng::wait::seconds(0.2);
  }
}

// ---------------------------------------------------------------- Settings-screen loaders

void MultipleScenesLoader::OpenChooseLanguageScene() { ng::engine().loadScene("ChooseLanguage"); }

void MultipleScenesLoader::OpenFirstScene() {
  // Unlike the SettingsSceneInitializer version, this one also clears the level overlay and its
  // loaded flag, since an object kept across loads would otherwise still be there in the first
  // scene.
  LevelSelectionUImanager::levelLoaded = false;
  ng::Prefs::setInt("calledByPs", 1);
  if (LevelSelectionUImanager* o = LevelSelectionUImanager::instance.get()) ng::destroy(&o->object());
  // The language manager comes with the language screens; a live one goes here too.
  if (ng::SceneObject* lm = ng::SceneObject::find("LocalizationManager")) ng::destroy(lm);
  ng::engine().loadScene("FirstScene");
}

void SettingsSceneInitializer::OpenChooseLanguageScene() { ng::engine().loadScene("ChooseLanguage"); }
void SettingsSceneInitializer::OpenFirstScene() { ng::engine().loadScene("FirstScene"); }

void LevelLoaderScript::onFirstFrame() {
  // SceneViewManager reads "home" when it wakes, so it has to be stored before the load.
  ng::Prefs::setInt("home", 1);
  ng::engine().loadScene("Level12");
}

void Initializer::onWake() {
  if (ng::SceneObject* old = ng::SceneObject::find("MainParent")) ng::destroy(old);
}

void Initializer::onFirstFrame() {
  if (!mainParent) {
    ng::log("Initializer: no main parent template");
    return;
  }
  // The copy gets the very name that `onWake` searches for, so the next Initializer can find and
  // replace it.
  if (ng::SceneObject* copy = ng::instantiate(mainParent)) copy->setName("MainParent");
}

// ---------------------------------------------------------------- Keep-alive holders

void DonotDestroy::onFirstFrame() { ng::keepAcrossLoads(&object()); }
void MakeLiveObject::onFirstFrame() { keepOne(instance, this); }
void LiveObject::onWake() { keepOne(instance, this); }
void LiveSound::onWake() { keepOne(instance, this); }

void LiveScript::onWake() {
  // The flag records that one object was kept, not that it is still alive. Unlike the handle in
  // `keepOne`, it does not turn empty when that object is destroyed.
  if (isCreated) {
    ng::destroy(&object());
    return;
  }
  ng::keepAcrossLoads(&object());
  isCreated = true;
}
