/*
 * Tests how a camera maps points between world, screen and viewport, which layers it draws, and
 * how the main camera is picked. The fixture builds cameras on a screen of fixed size, so expected
 * pixels can be worked out by hand. A table of poses and viewports is run through conversions
 * there and back, and separate tests pin absolute positions, layer masks, camera lookup and values
 * read from scene JSON.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "support/engine_fixture.h"

namespace {

using ng::Camera;
using ng::Rect;
using ng::Vec3;

class CameraTest : public ngtest::EngineTest {
 protected:
  // The screen size is set first because pixel results depend on it: a full rect on 800 x 600 has
  // its centre at (400, 300). Tests rely on the size of 4 and the field of view of 50 set here.
  // Each call adds another object, so one test can hold several cameras.
  Camera* makeCamera(Vec3 pos, Vec3 euler, bool ortho, Rect rect = {0, 0, 1, 1}) {
    ng::Screen::setSize(800, 600);
    auto* o = engine().createObject("Cam");
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(euler);
    auto* c = o->addComponent<Camera>();
    c->orthographic = ortho;
    c->orthographicSize = 4;
    c->fieldOfView = 50;
    c->rect = rect;
    return c;
  }
};

struct ConversionCase {
  const char* what;
  bool ortho;
  // In fractions of the screen: {0.5, 0.25, 0.5, 0.5} covers 400 x 300 pixels of the 800 x 600
  // screen.
  Rect rect;
  Vec3 pos, euler;
};

class CameraRoundTrip : public CameraTest, public testing::WithParamInterface<ConversionCase> {};

TEST_P(CameraRoundTrip, WorldScreenWorldComesBack) {
  const ConversionCase& c = GetParam();
  Camera* cam = makeCamera(c.pos, c.euler, c.ortho, c.rect);
  // Given in the camera's own space, so z is the depth expected back whatever the pose.
  const Vec3 points[] = {{0, 0, 10}, {1.5f, -0.7f, 6}, {-2, 1, 20}, {0.3f, 0.2f, 3}};
  for (Vec3 local : points) {
    Vec3 world = cam->transform().transformPoint(local);
    Vec3 s = cam->worldToScreenPoint(world);
    // Screen z carries the depth, which the way back needs to pick one point along the ray.
    EXPECT_NEAR(s.z, local.z, 1e-3f) << c.what;
    Vec3 back = cam->screenToWorldPoint(s);
    EXPECT_NEAR(ng::distance(back, world), 0.0f, 2e-3f) << c.what << " point " << local.x << "," << local.y;
    Vec3 v = cam->worldToViewportPoint(world);
    EXPECT_NEAR(ng::distance(cam->viewportToWorldPoint(v), world), 0.0f, 2e-3f) << c.what;
    // A ray through the screen point passes through the world point.
    ng::Ray ray = cam->screenPointToRay(s);
    Vec3 toPoint = world - ray.origin;
    // The cross product vanishes when the two are parallel, even if opposed; the dot product below
    // rules out a ray pointing away.
    EXPECT_NEAR(ng::cross(ray.direction, toPoint).length(), 0.0f, 2e-3f) << c.what;
    EXPECT_GT(ng::dot(ray.direction, toPoint), 0.0f) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraRoundTrip,
    testing::Values(ConversionCase{"perspective", false, {0, 0, 1, 1}, {0, 0, 0}, {0, 0, 0}},
                    ConversionCase{"perspective turned", false, {0, 0, 1, 1}, {3, 2, -5}, {20, 35, 10}},
                    ConversionCase{"perspective in a corner viewport", false, {0.5f, 0.25f, 0.5f, 0.5f}, {1, 1, 1}, {0, 90, 0}},
                    ConversionCase{"orthographic", true, {0, 0, 1, 1}, {0, 5, 0}, {90, 0, 0}},
                    ConversionCase{"orthographic in a strip viewport", true, {0, 0.8f, 1, 0.2f}, {-4, 1, 2}, {10, -30, 0}}));

// A round trip can hide an error made equally both ways, so this test checks absolute positions.
TEST_F(CameraTest, KnownPointsLandWhereExpected) {
  Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0}, false);
  // Straight ahead is the screen centre; up and right in the world are up and right on screen.
  EXPECT_NEAR(cam->worldToScreenPoint({0, 0, 5}).x, 400, 1e-3f);
  EXPECT_NEAR(cam->worldToScreenPoint({0, 0, 5}).y, 300, 1e-3f);
  EXPECT_GT(cam->worldToScreenPoint({1, 0, 5}).x, 400);
  EXPECT_GT(cam->worldToScreenPoint({0, 1, 5}).y, 300);
  // The top edge of the view at distance d is d * tan(fov / 2) above the axis.
  float top = 5 * std::tan(25 * ng::mathf::DEG2RAD);
  EXPECT_NEAR(cam->worldToViewportPoint({0, top, 5}).y, 1.0f, 1e-4f);

  Camera* right = makeCamera({0, 0, 0}, {0, 0, 0}, true, {0.5f, 0, 0.5f, 1});
  EXPECT_NEAR(right->pixelRect().x, 400, 1e-3f);
  // The viewport spans x 400 to 800, so its centre is at 600.
  EXPECT_NEAR(right->worldToScreenPoint({0, 0, 5}).x, 600, 1e-3f);
  // Orthographic size is half the view height.
  EXPECT_NEAR(right->worldToViewportPoint({0, 4, 5}).y, 1.0f, 1e-5f);
}

TEST_F(CameraTest, CullingMaskByLayerNames) {
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0}, false);
  const int motorcycle = ng::Layers::nameToLayer("Motorcycle");
  const int ground = ng::Layers::nameToLayer("Ground");
  // Shifting by a negative count is undefined, so stop before the masks are built.
  ASSERT_GE(motorcycle, 0);
  cam->setCullingMaskByNames({"Motorcycle", "Ground", "NoSuchLayer"});
  // The unknown name adds no bit; it is only logged.
  EXPECT_EQ(cam->cullingMask, (1u << motorcycle) | (1u << ground));
  EXPECT_TRUE(cam->drawsLayer(motorcycle));
  EXPECT_FALSE(cam->drawsLayer(0));
  EXPECT_TRUE(cap.contains("NoSuchLayer"));
  EXPECT_EQ(cam->cullingMaskNames(), (std::vector<std::string>{"Motorcycle", "Ground"}));
  ng::logging::setQuiet(false);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Camera* a = makeCamera({0, 0, 0}, {0, 0, 0}, false);
  Camera* b = makeCamera({0, 0, 0}, {0, 0, 0}, false);
  Camera* c = makeCamera({0, 0, 0}, {0, 0, 0}, false);
  EXPECT_EQ(Camera::main(), nullptr);
  b->object().setTag("MainCamera");
  c->object().setTag("MainCamera");
  // Camera a exists first but has no tag, so it is passed over.
  EXPECT_EQ(Camera::main(), b);
  b->setEnabled(false);
  EXPECT_EQ(Camera::main(), c);
  ng::destroyImmediate(&c->object());
  EXPECT_EQ(Camera::main(), nullptr);
  // Being listed needs no tag, but b is left out because it is disabled.
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{a});
}

TEST_F(CameraTest, SceneFilesSetCullingByName) {
  build(R"({"objects": [{"name": "C", "components": [{"type": "Camera", "cullingLayers": ["UI"], "depth": 2}]}]})");
  Camera* cam = ng::SceneObject::find("C")->getComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  // Equality shows that the listed layers make up the whole mask, with no default bits left.
  EXPECT_EQ(cam->cullingMask, 1u << ng::Layers::nameToLayer("UI"));
  EXPECT_EQ(cam->depth, 2.0f);
}

}  // namespace
