#include "platform/physics/contact_tracker.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ng {
namespace {

// Writes the changes of one step as text such as "1-2 enter, 3-4 exit" so a table can state them.
std::string describe(const std::vector<ContactChange>& changes) {
  std::string s;
  for (const ContactChange& c : changes) {
    if (!s.empty()) s += ", ";
    s += std::to_string(c.key.a) + "-" + std::to_string(c.key.b) + " ";
    s += c.phase == ContactPhase::Enter ? "enter" : c.phase == ContactPhase::Stay ? "stay" : "exit";
  }
  return s;
}

struct Pair {
  uint32_t x, y;
};

struct SequenceCase {
  const char* name;
  std::vector<std::vector<Pair>> steps;  // the pairs touching in each step
  std::vector<std::string> expected;     // the changes reported after each step
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class ContactSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ContactSequence, ReportsEnterStayExit) {
  const SequenceCase& c = GetParam();
  ContactTracker t;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    int payload = 0;
    for (const Pair& p : c.steps[i]) t.touch(p.x, p.y, payload++);
    std::vector<ContactChange> out;
    t.endStep(out);
    EXPECT_EQ(describe(out), c.expected[i]) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tracker, ContactSequence,
    ::testing::Values(
        SequenceCase{"EnterStayExit", {{{1, 2}}, {{1, 2}}, {{1, 2}}, {}, {}}, {"1-2 enter", "1-2 stay", "1-2 stay", "1-2 exit", ""}},
        // The order of the two ids and several manifolds of one pair in a step are one pair.
        SequenceCase{"OrderAndDuplicates", {{{5, 3}, {3, 5}}, {{3, 5}}}, {"3-5 enter", "3-5 stay"}},
        SequenceCase{"Reentry", {{{1, 2}}, {}, {{2, 1}}}, {"1-2 enter", "1-2 exit", "1-2 enter"}},
        // Changes come in key order whatever the order in which manifolds were seen.
        SequenceCase{"KeyOrder", {{{7, 9}, {1, 4}, {1, 2}}, {{1, 4}}}, {"1-2 enter, 1-4 enter, 7-9 enter", "1-2 exit, 1-4 stay, 7-9 exit"}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

TEST(ContactTracker, KeepsTheFirstPayloadOfAPair) {
  ContactTracker t;
  t.touch(4, 2, 10);
  t.touch(2, 4, 11);
  std::vector<ContactChange> out;
  t.endStep(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].payload, 10);
}

TEST(ContactTracker, ForgetReportsExitsOnceAndOnlyForThatId) {
  ContactTracker t;
  t.touch(1, 2, 0);
  t.touch(2, 3, 0);
  t.touch(4, 5, 0);
  std::vector<ContactChange> out;
  t.endStep(out);
  out.clear();

  t.forget(2, out);
  EXPECT_EQ(describe(out), "1-2 exit, 2-3 exit");
  EXPECT_FALSE(t.touching(1, 2));
  EXPECT_TRUE(t.touching(5, 4));

  // A step in which the forgotten id still shows up (its manifold not yet cleaned) starts it afresh
  // instead of reporting a stay that never had an enter.
  out.clear();
  t.touch(1, 2, 0);
  t.touch(4, 5, 0);
  t.endStep(out);
  EXPECT_EQ(describe(out), "1-2 enter, 4-5 stay");
}

}  // namespace
}  // namespace ng
