// The car sample driven by the game executable from its shipped input script: accelerate, steer into the
// bend, handbrake. The dump shows the car moved along the circuit and turned.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "scripted_run.h"

namespace {

const std::string kShots = std::string(NG_SOURCE_ASSETS_DIR) + "/../docs/shots/";

TEST(CarSampleRun, TheScriptedDriveMovesAndTurnsTheCar) {
  ngtest::ScriptedRun run;
  run.run({"--headless", "--scene", "CarSample", "--frames", "420", "--input", kShots + "car-sample.input"});
  ASSERT_EQ(run.exitCode, 0);
  const nlohmann::json& carObj = run.object("Car");
  ASSERT_FALSE(carObj.is_null());
  const auto p = carObj.at("position");
  // It starts at (60, 0.9, 0) heading along +z.
  EXPECT_GT(p[2].get<float>(), 10.0f) << "driven forward along the straight";
  EXPECT_LT(p[0].get<float>(), 60.0f) << "steered left into the bend";
  EXPECT_LT(p[1].get<float>(), 1.5f) << "still on its wheels";
  const float yaw = carObj.at("rotation")[1].get<float>();
  EXPECT_GT(std::fabs(std::remainder(yaw, 360.0f)), 10.0f) << "turned from its start heading";
  EXPECT_EQ(run.log.find("please add a camera"), std::string::npos);
  EXPECT_EQ(run.log.find("it does nothing"), std::string::npos);

  // The wheel models follow their wheel colliders: under the body, not left at the start.
  const auto wheel = run.object("Car/ModelRL").at("position");
  EXPECT_NEAR(wheel[2].get<float>(), p[2].get<float>(), 3.0f);
}

}  // namespace
