#pragma once
// The opponents' guns: one gun object with its trigger, barrel and muzzle (`ResetGunTransform`), and the
// level's three gun template lists (`GunContainer`). The recoil rule is shared with the bike's guns.
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace ng {
class Template;
}

// A part at `x` of a gun whose rest local x is `rest`: rest x rate for x < 0, else rest / rate.
float recoilX(float x, float rest, float rate);

class ResetGunTransform : public ng::Component {
 public:
  ng::Handle<ng::Transform> gunTrigger, gunBarrel, spawnPoint;
  std::shared_ptr<ng::Template> bullet;
  float gunfiringRate = 1.24f;
  float gunTriggerMoveRate = 1.4f;
  float gunBarrelMoveRate = 1.4f;
  float reloadSpeed = 0.1f;
  float barrelRotateSpeed = 0;
  float fireRate = 0;
  bool isShooting = false;
  ng::Vec3 gunTriggerStartPos{}, gunBarrelStartPos{};
  ng::Vec3 rotateDirection{0, 0, 1};
  // Where the gun sits on the opponent's ghost when mounted.
  ng::Vec3 position{}, rotation{}, scale{1, 1, 1};

  // The volley interval from the firing rate: 0.5 - (gunfiringRate - 1), 0.26 s for the default.
  void GunFiringCalculation() { fireRate = 1.0f * 0.5f - (gunfiringRate - 1.0f); }
  void ShakeGunTrigger();
  void ShakeGunBarrel();
  void RotateGunBarrelWhileShooting();

  void onFirstFrame() override;
  void onFrame() override;

 private:
  ng::Routine recoil(ng::Handle<ng::Transform> part, ng::Vec3 rest, float rate);
};

class GunContainer : public ng::Component {
 public:
  struct GunIndex {
    std::vector<std::shared_ptr<ng::Template>> gunPrefabList;
  };
  static inline ng::Handle<GunContainer> instance;
  std::vector<std::shared_ptr<ng::Template>> gunPrefab_Opp1, gunPrefab_Opp2, gunPrefab_Opp3;
  std::vector<GunIndex> gunIndexes;
  void onWake() override;
};
