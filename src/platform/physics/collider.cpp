/*
 * Holds the state colliders share and turns their size parameters into Bullet shapes. Setters
 * store a value and call shapeChanged(), which raises dirty flags and tells the physics system if
 * the collider is registered. The shape itself comes from buildShape(), which takes the world
 * scale, since the shapes are built at final size. A nonzero id_ means the collider is in the
 * world, and it guards the calls that notify or remove it.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace ng {

// ==== Collider

Collider::Collider() { link_.collider = this; }

Collider::~Collider() {
  // Normally gone already (disable or destroy call); this covers objects torn down without them.
  if (id_ != 0)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->remove(*this);
}

void Collider::setTrigger(bool on) {
  // Setting the same value again must not end contacts that are still valid.
  if (trigger_ == on) return;
  if (id_ != 0)
    if (PhysicsSystem* s = PhysicsSystem::current()) {
      // Ends the contacts under the old rule before the flag changes what they are.
      s->changed(*this, true);
    }
  trigger_ = on;
  attachDirty_ = true;
}

void Collider::setMaterial(const PhysicMaterial& m) {
  material_ = m;
  shapeChanged();
}

// In the world the cached body_ answers, and null there means static scenery. Outside it no body
// has been assigned, so the hierarchy is searched instead.
Rigidbody* Collider::attachedRigidbody() const {
  if (movesItself()) return nullptr;
  if (id_ != 0) return body_;
  return getComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
  Transform& t = transform();
  std::unique_ptr<btCollisionShape> temp;
  const btCollisionShape* shape = shape_.get();
  // The cached shape is usable only if it was built from the present parameters and scale.
  // Otherwise a temporary one is measured, because this const method leaves the cache and its
  // dirty flags alone.
  if (!shape || shapeDirty_ || builtScale_ != t.lossyScale()) {
    temp = buildShape(t.lossyScale());
    shape = temp.get();
  }
  btTransform pose(toBt(t.rotation()), toBt(t.transformPoint(localCenter())));
  btVector3 lo, hi;
  shape->getAabb(pose, lo, hi);
  Bounds b;
  // Corners at -1 and 3 on an axis give centre 1 and extent 2, as extents are half sizes.
  b.center = toNg((lo + hi) * 0.5f);
  b.extents = toNg((hi - lo) * 0.5f);
  return b;
}

void Collider::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::current())
    s->add(*this);
  else
    logf("{} on \"{}\": no physics system in this engine, so it collides with nothing", typeName(), name());
}

void Collider::onDisable() {
  if (id_ != 0)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->remove(*this);
}

// Goes through the id_ test in onDisable(), so a collider that is not in the world is left alone.
void Collider::onDestroy() { onDisable(); }

// Raises the flags even outside the world, so a change made while disabled is still known when the
// collider is added. The false argument sets this apart from setTrigger(), which passes true to
// end contacts first.
void Collider::shapeChanged() {
  shapeDirty_ = true;
  attachDirty_ = true;
  if (id_ != 0)
    if (PhysicsSystem* s = PhysicsSystem::current()) s->changed(*this, false);
}

namespace {
Vec3 scaleVec(const Vec3& a, const Vec3& b) { return ng::scale(a, b); }
// Mirrored objects have negative scale, but boxes, spheres and capsules are symmetric, so the
// magnitude is enough.
Vec3 absScale(const Vec3& s) { return Vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)); }
// Lower bound for half extents and radii, so a zero size or scale does not give Bullet a
// degenerate shape.
constexpr float kMinSize = 1e-4f;
}  // namespace

// ==== Box

void BoxCollider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}
void BoxCollider::setSize(const Vec3& s) {
  size_ = s;
  shapeChanged();
}
std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const Vec3& scale) const {
  // Bullet takes half extents: size 1 at scale 2 gives 1 on that axis.
  Vec3 half = scaleVec(absScale(size_), absScale(scale)) * 0.5f;
  half = Vec3(std::max(half.x, kMinSize), std::max(half.y, kMinSize), std::max(half.z, kMinSize));
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // Bullet keeps a margin inside the box; a small box needs a small margin or it rounds off.
  box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
  return box;
}

// ==== Sphere

void SphereCollider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}
void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}
std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const Vec3& scale) const {
  Vec3 s = absScale(scale);
  // A Bullet sphere cannot become an ellipsoid, so the largest axis decides: radius 0.5 at scale
  // (1, 3, 2) becomes 1.5.
  float r = std::fabs(radius_) * std::max({s.x, s.y, s.z});
  return std::make_unique<btSphereShape>(std::max(r, kMinSize));
}

// ==== Capsule

void CapsuleCollider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}
void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
  height_ = h;
  shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
  // direction_ indexes the scale vector in buildShape(), so a value outside 0 to 2 must not be
  // stored.
  if (axis < 0 || axis > 2) {
    logf("CapsuleCollider on \"{}\": setDirection({}) is not 0, 1 or 2; kept {}", name(), axis, direction_);
    return;
  }
  direction_ = axis;
  shapeChanged();
}
std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const Vec3& scale) const {
  Vec3 s = absScale(scale);
  float along = s[direction_];
  // The modulo picks the two axes other than direction_: for Z (2) they are 0 and 1. Along X with
  // scale (3, 1, 2), radius 0.5 and height 2, the radius becomes 1 and the cylinder 6 - 2 = 4.
  float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
  float r = std::max(std::fabs(radius_) * across, kMinSize);
  float cylinder = std::max(0.0f, std::fabs(height_) * along - 2 * r);
  switch (direction_) {
    case X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

// ==== Mesh

namespace {
// A triangle mesh shape that owns its triangles (Bullet's shape only points at them).
struct MeshData {
  btTriangleMesh triangles;
};
// The order of the bases matters. MeshData comes first, so the triangles exist before Bullet's
// shape is constructed and outlive it on destruction.
class OwnedTriangleMeshShape : private MeshData, public btBvhTriangleMeshShape {
 public:
  // Bullet builds its bounding tree inside the base constructor, so fill() must add the triangles
  // while the argument is evaluated.
  explicit OwnedTriangleMeshShape(const std::vector<btVector3>& v, const std::vector<int>& idx)
      : MeshData(), btBvhTriangleMeshShape(fill(triangles, v, idx), true) {}

 private:
  // Does no range check: each index must be valid for v. The last argument of addTriangle merges
  // equal vertices.
  static btTriangleMesh* fill(btTriangleMesh& m, const std::vector<btVector3>& v, const std::vector<int>& idx) {
    for (size_t i = 0; i + 2 < idx.size(); i += 3) m.addTriangle(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]], true);
    return &m;
  }
};
}  // namespace

void MeshCollider::setConvex(bool on) {
  convex_ = on;
  shapeChanged();
}
void MeshCollider::setVertices(const std::vector<Vec3>& v) {
  vertices_ = v;
  shapeChanged();
}
void MeshCollider::setTriangles(const std::vector<int>& t) {
  triangles_ = t;
  shapeChanged();
}
// Replaces both lists before a single shapeChanged(), so no shape is built from new vertices with
// old indices.
void MeshCollider::setMesh(const std::vector<Vec3>& vertices, const std::vector<int>& triangles) {
  vertices_ = vertices;
  triangles_ = triangles;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const Vec3& scale) const {
  std::vector<btVector3> v;
  v.reserve(vertices_.size());
  // The sign of the scale is kept here, unlike in the other shapes, because a mesh need not be
  // symmetric and has to mirror.
  for (const Vec3& p : vertices_) v.push_back(toBt(scaleVec(p, scale)));
  std::vector<int> idx;
  idx.reserve(triangles_.size());
  bool bad = false;
  for (int i : triangles_) {
    if (i < 0 || i >= static_cast<int>(v.size())) {
      bad = true;
      continue;
    }
    idx.push_back(i);
  }
  if (bad) logf("MeshCollider on \"{}\": triangle indices outside the {} vertices were left out", name(), v.size());
  idx.resize(idx.size() - idx.size() % 3);
  // A hull uses the vertices alone. With none there is no v[0] to point at, so a tiny sphere
  // stands in.
  if (convex_) {
    if (v.empty()) return std::make_unique<btSphereShape>(kMinSize);
    // The stride is a whole btVector3, which is padded beyond x, y and z. Bullet copies the
    // points, so the local vector may go away afterwards.
    auto hull = std::make_unique<btConvexHullShape>(&v[0].x(), static_cast<int>(v.size()), sizeof(btVector3));
    hull->optimizeConvexHull();
    return hull;
  }
  if (idx.empty()) {
    // A mesh with both lists empty has simply not been filled, so it gets its empty shape without
    // a log line.
    if (!vertices_.empty() || !triangles_.empty())
      logf("MeshCollider on \"{}\": no whole triangles, so it is an empty shape", name());
    return std::make_unique<btEmptyShape>();
  }
  return std::make_unique<OwnedTriangleMeshShape>(v, idx);
}

// ==== Registration

NG_STRUCT(PhysicMaterial) {
  s.field("friction", &PhysicMaterial::friction);
  s.field("bounciness", &PhysicMaterial::bounciness);
}

// Registered through the setters, so a value written by property also reaches the physics system.
NG_COMPONENT(Collider) {
  t.property("isTrigger", &Collider::isTrigger, &Collider::setTrigger);
  t.property("material", &Collider::material, &Collider::setMaterial);
}

NG_COMPONENT(BoxCollider) {
  t.inherit<Collider>();
  t.property("center", &BoxCollider::center, &BoxCollider::setCenter);
  t.property("size", &BoxCollider::size, &BoxCollider::setSize);
}

NG_COMPONENT(SphereCollider) {
  t.inherit<Collider>();
  t.property("center", &SphereCollider::center, &SphereCollider::setCenter);
  t.property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

NG_COMPONENT(CapsuleCollider) {
  t.inherit<Collider>();
  t.property("center", &CapsuleCollider::center, &CapsuleCollider::setCenter);
  t.property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius);
  t.property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight);
  t.property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}

// Vertices and triangles are separate properties, so writing one before the other can leave
// indices that do not fit for a while; buildShape() checks them on each build.
NG_COMPONENT(MeshCollider) {
  t.inherit<Collider>();
  t.property("convex", &MeshCollider::convex, &MeshCollider::setConvex);
  t.property("vertices", &MeshCollider::vertices, &MeshCollider::setVertices);
  t.property("triangles", &MeshCollider::triangles, &MeshCollider::setTriangles);
}

}  // namespace ng
