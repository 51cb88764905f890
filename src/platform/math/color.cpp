/*
 * Formats all four channels through fmt, with alpha last.
 */
#include "platform/math/color.h"

#include <fmt/format.h>

namespace ng {

std::string toString(Color c) { return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", c.r, c.g, c.b, c.a); }

}  // namespace ng
