#pragma once
// A bullet's flight: straight along its forward direction (with an accuracy error), removed when a check
// every 0.75 s of real time finds it outside the race camera's view, stopped with a hit effect on its
// first contact with anything but another bullet.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collider.h"

namespace ng {
class Template;
class AudioClip;
class Camera;
}  // namespace ng

class ProjectileMoveScript : public ng::Component {
 public:
  float speed = 0;
  float actaulSpeed = 0;
  float accuracy = 100;
  ng::Vec3 offset{};
  std::shared_ptr<ng::Template> hitPrefab;
  std::shared_ptr<ng::AudioClip> shotSFX, hitSFX;
  std::vector<ng::Handle<ng::SceneObject>> trails;
  float killTime = 0;
  bool collided = false;
  float updateInterval = 0.75f;
  double lastInterval = 0;
  ng::Handle<ng::Camera> cam;

  // The direction error for an accuracy in percent: each of y and z in [-a, a], a = 1 - accuracy / 100.
  static ng::Vec3 accuracyOffset(float accuracy);
  // The off-screen check at real time `now`; true when it removed the bullet.
  bool offScreenCheck(double now);

  void onWake() override { actaulSpeed = speed; }
  void onFirstFrame() override;
  void onFrame() override;
  void onCollisionEnter(const ng::Collision& c) override;
  // A player's bullet without a body of its own hits the first opponent whose shot box its frame's path
  // crosses; true when it hit one.
  bool hitOpponentOnPath(ng::Vec3 from, ng::Vec3 to);

 private:
  ng::Routine endRoutine(float w);
};

// Inert: reads whether its object is active.
class AddForceOnProjdectile : public ng::Component {
 public:
  float amountOfForce = 100;
  ng::Handle<ng::Component> projectileRig;
  void onFrame() override { (void)object().activeInHierarchy(); }
};
