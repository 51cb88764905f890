#include <gtest/gtest.h>

#include "recorder.h"
#include "support/engine_fixture.h"

using namespace coretest;
using ngtest::EngineTest;

class FrameOrder : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    clearJournal();
  }
};

TEST_F(FrameOrder, ObjectsPresentAtLoadWakeInFileOrderThenRunTheFrame) {
  build(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder"}]},
    {"name": "B", "components": [{"type": "Recorder"}], "children": [
      {"name": "C", "components": [{"type": "Recorder"}]}]}]})");
  EXPECT_EQ(joined(journal()), "A.wake A.enable B.wake B.enable C.wake C.enable");
  clearJournal();
  // 60 fps at time scale 1 gives no physics step in the first frame (0.0167 < 0.02), one in the second.
  step();
  EXPECT_EQ(joined(journal()), "A.first B.first C.first A.frame B.frame C.frame A.after B.after C.after");
  clearJournal();
  step();
  EXPECT_EQ(joined(journal()), "A.step B.step C.step A.frame B.frame C.frame A.after B.after C.after");
}

TEST_F(FrameOrder, OnlyOverriddenHooksAreListed) {
  EXPECT_EQ(ng::hookMaskOf<FrameOnly>(), uint32_t(ng::kHookFrame));
  EXPECT_NE(ng::hookMaskOf<Recorder>() & ng::kHookPhysicsStep, 0u);
}
