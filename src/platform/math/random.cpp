/*
 * Seeds the generator's four-word state and shapes its raw 32-bit draws into ranges, points,
 * rotations and GUID text. The shaping methods pull from nextU32(), directly or through value()
 * and range(), so they advance one shared state. A seeded run therefore repeats only while the
 * order and number of draws stay the same.
 */
#include "platform/math/random.h"

#include <random>

#include "platform/core/log.h"

namespace ng {
namespace {

// Moves the caller's x on by a fixed step, so two calls in a row yield different words.
std::uint64_t splitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::setSeed(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = splitMix64(x), b = splitMix64(x);
  s_ = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
        static_cast<std::uint32_t>(b >> 32)};
  // An all-zero state would only ever produce zeros.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

void Random::setState(const State& s) {
  if ((s[0] | s[1] | s[2] | s[3]) == 0) {
    log("Random::setState: all-zero state refused (it would only ever produce zeros)");
    return;
  }
  s_ = s;
}

int Random::range(int min, int max) {
  // An empty range returns without drawing, which leaves the sequence where it was.
  if (max <= min) return min;
  // Subtracting in 64 bits keeps INT_MIN to INT_MAX from overflowing; that span, 2^32 - 1, still
  // fits.
  std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Multiply-and-shift with rejection of the short leftover band (Lemire), so every value is as likely.
  std::uint64_t m = static_cast<std::uint64_t>(nextU32()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This equals 2^32 mod span: for span 6 it is 4, so low values 0 to 3 are redrawn. It is below
    // span, so the outer test can skip the division.
    std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(nextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::range(float min, float max) {
  float t = value();
  float lo = std::fmin(min, max), hi = std::fmax(min, max);
  // This blend is exact at both ends; the clamp catches rounding past them in between.
  return mathf::clamp(min * (1.0f - t) + max * t, lo, hi);
}

Vec2 Random::insideUnitCircle() {
  // Points of the square outside the circle, about 21%, are redrawn, so the number of draws
  // varies.
  for (;;) {
    Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqrLength() <= 1.0f) return p;
  }
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqrLength() <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    float l2 = p.sqrLength();
    // Points near the centre have a badly rounded direction; draw again.
    if (l2 > 1e-4f) return p / std::sqrt(l2);
  }
}

Quat Random::rotationUniform() {
  // Uniform over rotations from three uniform numbers (Shoemake).
  float u1 = value(), u2 = value() * 2.0f * mathf::PI, u3 = value() * 2.0f * mathf::PI;
  // The squares of a and b add up to 1, which makes the result unit length up to rounding.
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return Quat{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.normalized();
}

Random& random() {
  // Built on the first call, from two 32-bit entropy values placed in the upper and lower halves
  // of the seed.
  static Random instance{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()};
  return instance;
}

std::string guidText() {
  static const char* hex = "0123456789abcdef";
  std::uint8_t bytes[16];
  Random& r = random();
  for (int i = 0; i < 16; i += 4) {
    std::uint32_t v = r.nextU32();
    for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  // Keeps the low six bits, so 0xFF becomes 0xBF and the digit is 8, 9, a or b.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace ng
