#include "rider/SelectedPlayerInitializer.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs.h"

NG_COMPONENT(SelectedPlayerInitializer) {
  t.field("playerPrefabs", &SelectedPlayerInitializer::playerPrefabs);
  t.field("bikeParent", &SelectedPlayerInitializer::bikeParent);
  t.field("player", &SelectedPlayerInitializer::player);
}

void SelectedPlayerInitializer::onWake() {
  instance = this;
  const int saved = ng::Prefs::getInt("selectedPlayer", 0);
  const size_t index = saved > 0 ? static_cast<size_t>(saved - 1) : 0;
  // A saved choice past the list spawns the first rider rather than nothing.
  if (playerPrefabs.empty()) {
    ng::logf("SelectedPlayerInitializer on '{}': 'playerPrefabs' is empty, no rider is spawned", name());
    return;
  }
  const auto& tpl = playerPrefabs[index < playerPrefabs.size() ? index : 0];
  if (!tpl) {
    ng::logf("SelectedPlayerInitializer on '{}': rider template {} is not set", name(), index);
    return;
  }
  ng::SceneObject* copy = ng::instantiate(tpl, bikeParent.get());
  if (copy) player = copy;
}

void SelectedPlayerInitializer::onFirstFrame() { ng::destroy(&object(), 2.0f); }

void SelectedPlayerInitializer::onDestroy() {
  if (instance.get() == this) instance.reset();
}
