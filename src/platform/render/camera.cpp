/*
 * Keeps the enabled cameras in a process-wide list and converts points between world, viewport and
 * screen space. Going out, a world point passes through the view and projection matrices to a
 * viewport point, then through pixelRect() to pixels; coming back, the field of view or
 * orthographic size is applied directly, without inverting the projection. Nothing is cached, so
 * changes to the transform, the fields or the screen size show in the next call.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/project.h"
#include "platform/core/registry.h"
#include "platform/render/component_list.h"
#include "platform/render/screen.h"

namespace ng {

NG_COMPONENT(Camera) {
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("nearClipPlane", &Camera::nearClipPlane);
  t.field("farClipPlane", &Camera::farClipPlane);
  t.field("orthographic", &Camera::orthographic);
  t.field("orthographicSize", &Camera::orthographicSize);
  t.field("depth", &Camera::depth);
  t.field("clearFlags", &Camera::clearFlags);
  t.field("backgroundColor", &Camera::backgroundColor);
  // The names come first so that a copy's exact mask (which may hold unnamed layers) wins.
  t.property("cullingLayers", &Camera::cullingMaskNames, &Camera::setCullingMaskByNames);
  t.field("cullingMask", &Camera::cullingMask);
  t.field("rect", &Camera::rect);
}

// A camera enabled again after a disable goes to the end of the list, which can change which one
// main() picks.
void Camera::onEnable() { enabledList<Camera>().add(this); }
void Camera::onDisable() { enabledList<Camera>().remove(this); }

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  // live() drops destroyed cameras; the test below also leaves out listed ones that are not active
  // at the moment.
  for (Camera* c : enabledList<Camera>().live())
    if (c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

Camera* Camera::main() {
  for (Camera* c : allCameras())
    if (c->compareTag("MainCamera")) return c;
  return nullptr;
}

void Camera::setCullingMaskByNames(const std::vector<std::string>& names) {
  // Built apart and assigned at the end, so the old mask is replaced, not extended. Layers 0 and 5
  // give 0x21; an empty list gives 0, which draws nothing.
  uint32_t mask = 0;
  for (const std::string& n : names) {
    int layer = Layers::nameToLayer(n);
    if (layer < 0) {
      logf("Camera({}).setCullingMaskByNames: no layer named \"{}\"", name(), n);
      continue;
    }
    mask |= 1u << layer;
  }
  cullingMask = mask;
}

std::vector<std::string> Camera::cullingMaskNames() const {
  std::vector<std::string> out;
  for (int i = 0; i < 32; ++i)
    if (drawsLayer(i)) {
      std::string n = Layers::layerToName(i);
      if (!n.empty()) out.push_back(n);
    }
  return out;
}

Rect Camera::pixelRect() const {
  // The rectangle is clipped to the screen, as the viewport is.
  float x0 = mathf::clamp01(rect.xMin()), y0 = mathf::clamp01(rect.yMin());
  // Both edges are clamped before subtracting: x 0.5 with width 1 on a 1000-pixel screen gives
  // edges 0.5 and 1, so 500 pixels.
  float x1 = mathf::clamp01(rect.xMax()), y1 = mathf::clamp01(rect.yMax());
  float w = float(Screen::width()), h = float(Screen::height());
  return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::cameraToWorldMatrix() const {
  // Scale on the camera's object does not stretch the view.
  return Mat4::trs(transform().position(), transform().rotation(), Vec3::one());
}

Mat4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Mat4 Camera::projectionMatrix() const {
  float a = aspect();
  if (orthographic)
    return Mat4::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, nearClipPlane,
                       farClipPlane);
  return Mat4::perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  Vec3 local = worldToCameraMatrix().multiplyPoint3x4(world);
  Vec4 clip = projectionMatrix() * Vec4{local.x, local.y, local.z, 1.0f};
  float w = orthographic ? 1.0f : clip.w;
  // A point level with the camera has w near 0 in perspective; the floor avoids a division by
  // zero.
  if (std::fabs(w) < 1e-12f) w = 1e-12f;
  // z is the camera-space distance, not clip depth, because viewportToWorldPoint() needs it to get
  // back.
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, local.z};
}

Vec3 Camera::viewportToScreenPoint(const Vec3& v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::screenToViewportPoint(const Vec3& s) const {
  Rect r = pixelRect();
  // An empty rectangle yields 0 instead of dividing by zero.
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
  float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
  // Perspective height grows with distance: at 60 degrees and z 10, halfH is about 5.77.
  float halfH = orthographic ? orthographicSize : v.z * std::tan(fieldOfView * mathf::DEG2RAD * 0.5f);
  Vec3 local{nx * halfH * aspect(), ny * halfH, v.z};
  return cameraToWorldMatrix().multiplyPoint3x4(local);
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

Ray Camera::viewportPointToRay(const Vec3& v) const {
  Vec3 nearPoint = viewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform().forward());
  // The ray starts on the near plane and points away from the camera position, so perspective
  // needs a nonzero nearClipPlane: at 0 both points coincide and no direction is left.
  return Ray(nearPoint, nearPoint - transform().position());
}

Ray Camera::screenPointToRay(const Vec3& s) const { return viewportPointToRay(screenToViewportPoint(s)); }

}  // namespace ng
