#pragma once
// The chosen rider in a scene: `SelectedPlayerInitializer` spawns the rider template that the saved
// rider choice names, `BikeRefHolder` on each rider template names its model parts for the runner-mode
// rider, `PlayerModelSelection` shows one rider model on the selection screen, and
// `PlayerModelAdjustment` holds the vehicle-type buttons of the selection screen, which only log.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "rider/BikeRefHolder.h"

namespace ng {
class Template;
}

class SelectedPlayerInitializer : public ng::Component {
 public:
  static inline ng::Handle<SelectedPlayerInitializer> instance;
  // Read by the runner-mode home screen; nothing sets it.
  static inline bool restartFlag = false;

  // One rider template per rider, in rider order (rider n at index n - 1).
  std::vector<std::shared_ptr<ng::Template>> playerPrefabs;
  ng::Handle<ng::Transform> bikeParent;
  // The spawned rider.
  ng::Handle<ng::SceneObject> player;

  // The template index for a saved "selectedPlayer" (1-based rider number): 0 for a value of 0 or less,
  // and for one beyond the list, so a choice saved by a build with more riders still spawns a rider.
  static size_t riderIndex(int selectedPlayer, size_t riderCount);

  void onWake() override;
  void onFirstFrame() override;
};

class PlayerModelSelection : public ng::Component {
 public:
  static inline ng::Handle<PlayerModelSelection> instance;
  // One model per rider, in rider order.
  std::vector<ng::Handle<ng::SceneObject>> playerModels;
  // Shows model `index` (rider number - 1) and hides the others; an index outside the list hides all.
  void ChangePlayerModelOnButtonClick(int index);
  void onWake() override { instance = this; }
};

class PlayerModelAdjustment : public ng::Component {
 public:
  void selectButtonResponse();
  void SelectATVButtonResponse();
  void SelectATVTriButtonResponse();
  void SelectHoverBikeButtonResponse();
};
