#pragma once
// A capsule that game code moves directly, sliding along what it hits. It pushes dynamic bodies, is
// sensed by triggers and raycasts, and is not moved by the simulation itself.
#include "platform/physics/collider.h"

namespace ng {

namespace CollisionFlags {
enum : int { None = 0, Sides = 1, Above = 2, Below = 4 };
}

class CharacterController final : public Collider {
 public:
  // Moves by `motion` (metres), sliding along walls and standing on slopes up to slopeLimit. Returns the
  // collision flags of this move.
  int move(const Vec3& motion);
  // Moves at `speed` (metres per second, its y ignored) for this frame's time, with gravity. Returns
  // whether it ends grounded.
  bool simpleMove(const Vec3& speed);

  bool isGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }
  int collisionFlags() const { return flags_; }
  Vec3 velocity() const { return velocity_; }

  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.02f;
  float minMoveDistance = 0.0f;

  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  float height() const { return height_; }
  void setHeight(float h);
  float radius() const { return radius_; }
  void setRadius(float r);

  std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
  Vec3 localCenter() const override { return center_; }
  bool movesItself() const override { return true; }

 private:
  // One pass of collide-and-slide; `vertical` passes stop on walkable ground instead of sliding down it.
  Vec3 slide(Vec3 from, Vec3 motion, bool vertical, int& flags);

  Vec3 center_;
  float height_ = 2.0f;
  float radius_ = 0.5f;
  int flags_ = 0;
  Vec3 velocity_;
  float fallSpeed_ = 0;
};

}  // namespace ng
