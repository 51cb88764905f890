#pragma once
// Physics for game code: world settings and queries. Components are in their own headers (included
// here): Rigidbody, the colliders, CharacterController, WheelCollider, FixedJoint and HingeJoint.
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/core/project.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace ng {

enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;
  // The hit collider's transform, or nullptr once it is gone.
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static Vec3 gravity();
  // Reaches every body, asleep or not.
  static void setGravity(const Vec3& g);
  // What QueryTriggers::UseGlobal means; true (hit triggers) unless changed.
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool on);

  static void ignoreLayerCollision(int a, int b, bool ignore = true);
  // By layer name from the project's layer table; an unknown name is logged and changes nothing.
  static void ignoreLayerCollision(std::string_view a, std::string_view b, bool ignore = true);
  static bool getIgnoreLayerCollision(int a, int b);
  static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool getIgnoreCollision(const Collider& a, const Collider& b);

  static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = Layers::kDefaultRaycastLayers, QueryTriggers q = QueryTriggers::UseGlobal);
  static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      uint32_t layerMask = Layers::kDefaultRaycastLayers, QueryTriggers q = QueryTriggers::UseGlobal);
  static bool linecast(const Vec3& start, const Vec3& end, RaycastHit& hit,
                       uint32_t layerMask = Layers::kDefaultRaycastLayers, QueryTriggers q = QueryTriggers::UseGlobal);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            uint32_t layerMask = Layers::kDefaultRaycastLayers,
                                            QueryTriggers q = QueryTriggers::UseGlobal);
  static std::vector<Collider*> overlapSphere(const Vec3& centre, float radius, uint32_t layerMask = Layers::kEverything,
                                              QueryTriggers q = QueryTriggers::UseGlobal);
  static std::vector<Collider*> overlapBox(const Vec3& centre, const Vec3& halfExtents,
                                           const Quat& rotation = Quat::identity(),
                                           uint32_t layerMask = Layers::kEverything,
                                           QueryTriggers q = QueryTriggers::UseGlobal);
};

}  // namespace ng
