/*
 * Checks the random generator for range limits, repeatable sequences and the shape of what is
 * built from it. Fixed seeds make each run draw the same numbers, so the statistical checks cannot
 * fail by chance. Extreme outputs are too rare to wait for, so a helper works backwards from a
 * wanted output word to a state that produces it.
 */
#include <gtest/gtest.h>

#include <set>

#include "math_test_util.h"
#include "platform/core/log.h"

namespace ng {
namespace {

TEST(Random, IntRangeIsHalfOpen) {
  Random rng(11);
  struct Case { int min, max; };
  const Case cases[] = {{0, 1}, {0, 6}, {-3, 4}, {10, 13}, {-100, -90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    std::set<int> seen;
    // With at most ten values in a range, 2000 draws leave practically no chance of missing one.
    for (int i = 0; i < 2000; ++i) {
      int v = rng.range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min);  // every value shows up
  }
  EXPECT_EQ(rng.range(5, 5), 5);
  // An empty or reversed range returns the lower argument instead of failing.
  EXPECT_EQ(rng.range(5, 2), 5);
  // The full span of int does not overflow.
  for (int i = 0; i < 100; ++i) {
    // The span is 2^32 - 1, which does not fit in an int and has to be handled as unsigned.
    int v = rng.range(INT32_MIN, INT32_MAX);
    ASSERT_LT(v, INT32_MAX);
  }
}

TEST(Random, SeedingRepeats) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    float x = a.value();
    ASSERT_EQ(x, b.value());
    // Two seeds may agree on single values, so one difference anywhere in the run is enough.
    differs |= x != c.value();
  }
  EXPECT_TRUE(differs);

  // guidText draws from the shared generator. The integer drawn after it also matches only if both
  // calls used up the same amount of the sequence.
  random().setSeed(5);
  std::string g1 = guidText();
  int r1 = random().range(0, 1000000);
  random().setSeed(5);
  EXPECT_EQ(guidText(), g1);
  EXPECT_EQ(random().range(0, 1000000), r1);

  // A saved state resumes the same sequence.
  Random d(9);
  d.nextU32();
  Random::State s = d.state();
  std::uint32_t next = d.nextU32();
  Random e;
  e.setState(s);
  EXPECT_EQ(e.nextU32(), next);
}

// The state whose next output is the given word: out = rotl(s1 * 5, 7) * 9 depends only on s1.
Random::State stateThatYields(std::uint32_t out) {
  auto inverseOdd = [](std::uint32_t a) {
    std::uint32_t x = a;  // Newton's iteration doubles the correct low bits each step
    // An odd number is its own inverse in the lowest 3 bits, so the steps reach 6, 12, 24 and then
    // 48 correct bits, past the 32 needed. Unsigned wraparound supplies the modulo; an even number
    // would have no inverse.
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
  };
  std::uint32_t r = out * inverseOdd(9);
  // Undoes the output steps in reverse order: the 9 is already gone, then a rotation right by 7,
  // then the 5.
  std::uint32_t s1 = ((r >> 7) | (r << 25)) * inverseOdd(5);
  // For an output of 0, s1 is 0 as well, and the leading 1 keeps the state from being all zero.
  return {1, s1, 0, 0};
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random rng;
  rng.setState(stateThatYields(0));
  EXPECT_EQ(rng.range(2.5f, 7.25f), 2.5f);
  rng.setState(stateThatYields(0xFFFFFFFFu));
  EXPECT_EQ(rng.range(2.5f, 7.25f), 7.25f);
  // Each draw advances the state, so it is set again before every check.
  rng.setState(stateThatYields(0xFFFFFFFFu));
  EXPECT_EQ(rng.value(), 1.0f);
  rng.setState(stateThatYields(0xFFFFFFFFu));
  EXPECT_EQ(rng.range(0.1f, 1e8f), 1e8f);

  rng.setSeed(1);
  for (int i = 0; i < 1000; ++i) {
    float v = rng.range(3.0f, -1.0f);  // reversed bounds
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 3.0f);
  }

  LogCapture log;
  logging::setQuiet(true);
  // An all-zero state would only ever step to itself and yield zeros, so setState logs it and uses
  // something else. Quiet mode is on for the call, yet the capture still receives the line.
  rng.setState({0, 0, 0, 0});
  logging::setQuiet(false);
  EXPECT_TRUE(log.contains("Random::setState"));
  EXPECT_NE(rng.nextU32() | rng.nextU32(), 0u);
}

TEST(Random, ShapesStayInside) {
  Random rng(8);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_LE(rng.insideUnitCircle().sqrLength(), 1.0f);
    ASSERT_LE(rng.insideUnitSphere().sqrLength(), 1.0f);
    ASSERT_NEAR(rng.onUnitSphere().length(), 1.0f, 1e-5f);
    Quat q = rng.rotationUniform();
    ASSERT_NEAR(q.sqrLength(), 1.0f, 1e-5f);
  }
}

TEST(Random, GuidShape) {
  random().setSeed(77);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string g = guidText();
    ASSERT_EQ(g.size(), 36u);
    for (int k = 0; k < 36; ++k) {
      char ch = g[k];
      if (k == 8 || k == 13 || k == 18 || k == 23)
        ASSERT_EQ(ch, '-') << g;
      else
        ASSERT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')) << g;
    }
    // Marks a version 4 UUID: the version digit is 4, and the variant digit below must be 8, 9, a
    // or b.
    ASSERT_EQ(g[14], '4') << g;
    ASSERT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace ng
