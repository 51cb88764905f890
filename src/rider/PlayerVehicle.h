#pragma once
// The race participants' shared fields (`Vehicle`) and the player's side (`PlayerVehicle`): the player's
// finishing place, which the bike's finish trigger writes and the HUD, the standings and the opponents
// read, and a follower that sits on the player's replayed ghost.
#include <memory>
#include <string>

#include "platform/core/object.h"

namespace ng {
class Texture;
}

class Vehicle : public ng::Component {
 public:
  // Opponents 1..3; the opponent set-up numbers them.
  int characterNum = 0;
  std::string characterName;
  std::shared_ptr<ng::Texture> contestentTexture;
  ng::Handle<ng::SceneObject> contestentIcon;
  bool followPosition = true;
  bool followRotation = true;
  ng::Handle<ng::SceneObject> animationCharacter;
  // The replayed ghost this participant follows.
  ng::Handle<ng::Transform> target;
  float yAngle = 0;
  ng::Vec3 myRotation{};
  float _xVel = 0, _yVel = 0, _zVel = 0;
  // The effects channel: boost flag and exhaust emission rate.
  float boostEffValue = 0;
  float particeEffValue = 0;
};

class PlayerVehicle : public Vehicle {
 public:
  // 0 until the player finishes; then 1..4.
  static inline int playerRank = 0;
  ng::Handle<ng::Component> playerAnimChar;

  void SetTarget(ng::Transform* t) { target = t; }
  // The replayed rider's animation handler on animationCharacter.
  void onFirstFrame() override;
  void onAfterFrame() override;
};
