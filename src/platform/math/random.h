#pragma once
// One small, fast, seedable source of random numbers (xoshiro128**). Game code draws from the
// process-wide ng::random(); seeding it makes a run repeat exactly.
#include <array>
#include <cstdint>
#include <string>

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace ng {

class Random {
 public:
  using State = std::array<std::uint32_t, 4>;

  explicit Random(std::uint64_t seed = 0) { setSeed(seed); }

  // Every seed, including 0, gives a distinct, well-mixed starting state.
  void setSeed(std::uint64_t seed);
  // The full generator state, for replays that must resume a sequence mid-way.
  State state() const { return s_; }
  void setState(const State& s);

  std::uint32_t nextU32() {
    std::uint32_t result = rotl(s_[1] * 5u, 7) * 9u;
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
  }

  // [0, 1], both ends included.
  float value() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777215.0f); }
  // [min, max): min when max <= min. Unbiased.
  int range(int min, int max);
  // [min, max], both ends included; reversed bounds give a value between them all the same.
  float range(float min, float max);

  Vec2 insideUnitCircle();
  Vec3 insideUnitSphere();
  Vec3 onUnitSphere();
  Quat rotationUniform();

 private:
  static std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  State s_{};
};

// The process-wide generator. Seeded from the system's entropy source at start-up.
Random& random();

// A version-4 style GUID in lower-case hex ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx"), drawn from random().
std::string guidText();

}  // namespace ng
