#pragma once
// Our maths types to Bullet's and back. The numbers pass through unchanged: Bullet's algebra does not
// depend on handedness, so a left-handed world simulates the same way.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace ng {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 toNg(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat toNg(const btQuaternion& q) { return Quat(q.x(), q.y(), q.z(), q.w()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

}  // namespace ng
