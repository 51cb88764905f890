/*
 * Formats vectors as text with each component rounded to two decimals, so nearby values can print
 * alike.
 */
#include "platform/math/vec.h"

#include <fmt/format.h>

namespace ng {

std::string toString(Vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
std::string toString(Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
std::string toString(Vec4 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w); }

}  // namespace ng
