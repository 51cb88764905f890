// The bulldozer's clip speed-up, in a file of its own: the clip types cannot share a file with the
// renderer's texture types that the content fixture brings in.
#include <gtest/gtest.h>

#include <memory>

#include "content/Traffic.h"
#include "platform/anim/animation.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace {

class BuldozerTest : public ngtest::EngineTest {};

TEST_F(BuldozerTest, TheBulldozerClipPlaysFaster) {
  auto clip = std::make_shared<ng::AnimationClip>();
  clip->name = "Buldozer";
  clip->length = 1;
  ng::SceneObject* dozer = engine().createObject("Dozer");
  auto* anim = dozer->addComponent<ng::Animation>();
  anim->addClip(clip, "Buldozer");
  dozer->addComponent<Buldozer>();
  step();
  ASSERT_NE(anim->state("Buldozer"), nullptr);
  EXPECT_EQ(anim->state("Buldozer")->speed, 3.2f);
}

TEST_F(BuldozerTest, WithoutItsClipTheBulldozerSaysSo) {
  ng::LogCapture log;
  ng::SceneObject* dozer = engine().createObject("Dozer");
  dozer->addComponent<ng::Animation>();
  dozer->addComponent<Buldozer>();
  step();
  EXPECT_TRUE(log.contains("Buldozer on 'Dozer': no animation clip \"Buldozer\", nothing to speed up"));
}

}  // namespace
