#pragma once
// A headless engine in fixed-frame mode, with its own data folder, for tests that play.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace ngtest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { startEngine(); }
  void TearDown() override { engine_.reset(); }

  // Creates the engine; override makeOptions() or call again to restart with other options.
  void startEngine(bool createSystems = true) {
    engine_.reset();
    ng::EngineOptions o;
    o.headless = true;
    o.fixedFrame = true;
    o.createSystems = createSystems;
    o.dataDir = data_.path();
    engine_ = std::make_unique<ng::Engine>(o);
  }

  ng::Engine& engine() { return *engine_; }
  void step(int frames = 1) { engine_->stepFrames(frames); }
  void stepSeconds(float s) { engine_->stepSeconds(s); }
  // Builds a scene from JSON text; fails the test when the text is rejected.
  std::vector<ng::SceneObject*> build(const std::string& json) {
    std::vector<ng::SceneObject*> roots;
    EXPECT_TRUE(engine_->buildFromJson(json, "test.json", &roots)) << json;
    return roots;
  }

  TempDir data_;
  std::unique_ptr<ng::Engine> engine_;
};

}  // namespace ngtest
