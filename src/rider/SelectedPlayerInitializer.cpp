/*
 * Spawns one rider under the bike parent as soon as the scene wakes, picked by the saved 1-based
 * rider number, and removes the spawner's own object two seconds after its first frame. The
 * selection-screen classes stand apart from that path: one switches which rider model is active,
 * the other only logs the vehicle button that was pressed. The saved choice is only read here, not
 * written.
 */
#include "rider/SelectedPlayerInitializer.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"

NG_COMPONENT(SelectedPlayerInitializer) {
  t.field("playerPrefabs", &SelectedPlayerInitializer::playerPrefabs);
  t.field("bikeParent", &SelectedPlayerInitializer::bikeParent);
}


NG_COMPONENT(PlayerModelSelection) {
  t.field("playerModels", &PlayerModelSelection::playerModels);
  t.op("ChangePlayerModelOnButtonClick", &PlayerModelSelection::ChangePlayerModelOnButtonClick);
}

NG_COMPONENT(PlayerModelAdjustment) {
  t.op("selectButtonResponse", &PlayerModelAdjustment::selectButtonResponse);
  t.op("SelectATVButtonResponse", &PlayerModelAdjustment::SelectATVButtonResponse);
  t.op("SelectATVTriButtonResponse", &PlayerModelAdjustment::SelectATVTriButtonResponse);
  t.op("SelectHoverBikeButtonResponse", &PlayerModelAdjustment::SelectHoverBikeButtonResponse);
}

size_t SelectedPlayerInitializer::riderIndex(int selectedPlayer, size_t riderCount) {
  if (selectedPlayer <= 0) return 0;
  // Values of 0 and below have already returned, so the subtraction cannot wrap. With 5 riders, a
  // saved 3 gives index 2, while a saved 6 gives 5, which is out of range and falls back to 0.
  const size_t index = static_cast<size_t>(selectedPlayer) - 1;
  return index < riderCount ? index : 0;
}

void SelectedPlayerInitializer::onWake() {
  instance = this;
  const int saved = ng::Prefs::getInt("selectedPlayer", 0);
  const size_t index = riderIndex(saved, playerPrefabs.size());
  if (saved > 0 && static_cast<size_t>(saved) > playerPrefabs.size())
    ng::logf("SelectedPlayerInitializer: rider {} is not among the {} riders of {}, the first rides", saved,
             playerPrefabs.size(), object().name());
  // riderIndex gives 0 even for an empty list, so this bound check must come before the element is
  // read.
  if (index >= playerPrefabs.size() || !playerPrefabs[index]) {
    ng::log("SelectedPlayerInitializer: no rider template to spawn on " + object().name());
    return;
  }
  // A rider template that holds a spawner (at worst this one) would spawn riders without end: a spawner
  // woken while another spawns its rider spawns none.
  static int spawning = 0;
  if (spawning > 0) {
    ng::log("SelectedPlayerInitializer: " + object().name() + " woke inside another rider's spawn; it spawns none");
    return;
  }
  // Counts down on every way out of the function, an exception included, so a failed spawn does
  // not block later spawners.
  struct Spawning {
    Spawning() { ++spawning; }
    ~Spawning() { --spawning; }
  } guard;
  // Made a child with worldPositionStays off, the copy keeps the template's own local position,
  // rotation and scale under the parent.
  player = ng::instantiate(playerPrefabs[index], bikeParent.get());
}

void SelectedPlayerInitializer::onFirstFrame() { ng::destroy(&object(), 2.0f); }

void PlayerModelSelection::ChangePlayerModelOnButtonClick(int index) {
  // The sign is tested before the cast, because -1 as size_t would become a huge number.
  for (size_t i = 0; i < playerModels.size(); ++i)
    if (ng::SceneObject* model = playerModels[i].get()) model->setActive(index >= 0 && static_cast<size_t>(index) == i);
}

void PlayerModelAdjustment::selectButtonResponse() { ng::log("Bike"); }
void PlayerModelAdjustment::SelectATVButtonResponse() { ng::log("ATV Bike"); }
void PlayerModelAdjustment::SelectATVTriButtonResponse() { ng::log("ATV Tri-Bike"); }
void PlayerModelAdjustment::SelectHoverBikeButtonResponse() { ng::log("HoverBike"); }
