#pragma once
// Cameras: a view of the scene into a rectangle of the screen.
//
// Screen points are pixels from the bottom-left (y up); viewport points are 0..1 of the camera's
// rectangle. The z of a screen or viewport point is the distance in front of the camera in world units.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/math/ray.h"

namespace ng {

enum class CameraClear { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float depth = 0.0f;             // lower draws first
  // Skybox draws as the background colour: there is no sky.
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Bit n draws layer n.
  uint32_t cullingMask = 0xffffffffu;
  // The viewport in 0..1 of the screen, from the bottom-left.
  Rect rect{0, 0, 1, 1};

  // The first enabled camera tagged "MainCamera", or nullptr.
  static Camera* main();
  // Every enabled camera, in the order they were enabled.
  static std::vector<Camera*> allCameras();

  // Draws exactly the named layers; unknown names are logged and left out.
  void setCullingMaskByNames(const std::vector<std::string>& names);
  std::vector<std::string> cullingMaskNames() const;
  bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

  Rect pixelRect() const;
  float aspect() const;
  int pixelWidth() const { return int(pixelRect().width); }
  int pixelHeight() const { return int(pixelRect().height); }
  Mat4 worldToCameraMatrix() const;
  Mat4 cameraToWorldMatrix() const;
  Mat4 projectionMatrix() const;

  Vec3 worldToViewportPoint(const Vec3& world) const;
  Vec3 worldToScreenPoint(const Vec3& world) const;
  Vec3 viewportToWorldPoint(const Vec3& viewport) const;
  Vec3 screenToWorldPoint(const Vec3& screen) const;
  Vec3 screenToViewportPoint(const Vec3& screen) const;
  Vec3 viewportToScreenPoint(const Vec3& viewport) const;
  Ray screenPointToRay(const Vec3& screen) const;
  Ray viewportPointToRay(const Vec3& viewport) const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace ng
