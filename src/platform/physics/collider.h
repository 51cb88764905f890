#pragma once
// Colliders: the shapes bodies are made of. A collider belongs to the nearest Rigidbody at or above its
// object (all of a body's solid colliders form one compound shape); without one it is static scenery. A
// trigger collider senses overlaps and pushes nothing.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace ng {

class Rigidbody;
class PhysicsSystem;

struct PhysicMaterial {
  // Bullet combines two touching materials by multiplying them.
  float friction = 0.6f;
  float bounciness = 0.0f;
};


struct ContactPoint {
  Vec3 point;
  Vec3 normal;  // points from the other collider towards the receiver
  float separation = 0;
};

// What a collision hook receives: everything is seen from the receiver's side.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // its body, if it has one
  SceneObject* object = nullptr;     // its object
  Transform* transform = nullptr;
  Collider* thisCollider = nullptr;  // the receiver's collider in this contact
  Vec3 relativeVelocity;             // the other's velocity minus the receiver's, before the step
  Vec3 impulse;                      // total impulse the receiver got from the contact in this step
  std::vector<ContactPoint> contacts;
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

// Ties a Bullet object back to its component (stored as the object's user pointer).
struct PhysicsLink {
  Collider* collider = nullptr;  // a collider with its own Bullet object
  Rigidbody* body = nullptr;     // a body: its colliders are children of its shape
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  const PhysicMaterial& material() const { return material_; }
  void setMaterial(const PhysicMaterial& m);
  // The body this collider is part of or rides on; nullptr for static scenery.
  Rigidbody* attachedRigidbody() const;
  // World bounds from the current transform.
  Bounds bounds() const;
  // True while it takes part in the simulation (enabled on an active object, with a physics system).
  bool inWorld() const { return id_ != 0; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // ---- For the physics system and subclasses.
  // The shape in the object's frame, centred at the origin, for this world scale.
  virtual std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const = 0;
  // Centre of the shape in the object's local space.
  virtual Vec3 localCenter() const = 0;
  // Character controllers move themselves and count as bodies for contacts.
  virtual bool movesItself() const { return false; }
  uint32_t physicsId() const { return id_; }

 protected:
  // Call when a size parameter changes: the shape is rebuilt before the next step or query.
  void shapeChanged();

 private:
  friend class PhysicsSystem;
  friend class CharacterController;
  bool trigger_ = false;
  PhysicMaterial material_;
  uint32_t id_ = 0;
  bool attachDirty_ = true;
  bool shapeDirty_ = true;
  Rigidbody* body_ = nullptr;
  int childIndex_ = -1;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own Bullet object: static, trigger or self-moving
  Vec3 builtScale_{1, 1, 1};
  uint64_t syncedVersion_ = 0;
  int syncedLayer_ = -1;
  PhysicsLink link_;
};

class BoxCollider final : public Collider {
 public:
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  Vec3 size() const { return size_; }
  void setSize(const Vec3& s);
  std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
  Vec3 localCenter() const override { return center_; }

 private:
  Vec3 center_;
  Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
  Vec3 localCenter() const override { return center_; }

 private:
  Vec3 center_;
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  // Full height, end to end, including both caps.
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  void setDirection(int axis);
  std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
  Vec3 localCenter() const override { return center_; }

 private:
  Vec3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = Y;
};

// A mesh given as vertices and triangle indices: a convex hull when `convex`, else a triangle mesh
// (static scenery or kinematic bodies; dynamic bodies should use convex).
class MeshCollider final : public Collider {
 public:
  bool convex() const { return convex_; }
  void setConvex(bool on);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  void setVertices(const std::vector<Vec3>& v);
  const std::vector<int>& triangles() const { return triangles_; }
  void setTriangles(const std::vector<int>& t);
  void setMesh(const std::vector<Vec3>& vertices, const std::vector<int>& triangles);
  std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
  Vec3 localCenter() const override { return Vec3(); }

 private:
  bool convex_ = false;
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace ng
