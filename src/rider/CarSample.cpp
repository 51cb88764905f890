/*
 * Drives a wheel-collider car and the parts that follow it. On a frame the car turns input into
 * motor torque and steering; its physics step measures speed, sets the brakes, works out drag and
 * moves the wheel models. The torque therefore uses the speed and drag of the latest physics step.
 * Speed then feeds the gear box, whose pitch feeds the engine sound, while the wheels' skid flags
 * feed the skid sound. The car's `speed` is in km/h, but velocities read from the rigid body are
 * in metres per second.
 */
#include "rider/CarSample.h"

#include <algorithm>
#include <cmath>

#include "content/Effects.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/devgui/devgui.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

NG_COMPONENT(car) {
  t.field("controlled", &car::controlled);
  t.field("Cdrag", &car::Cdrag);
  t.field("steerWheelRotateFactor", &car::steerWheelRotateFactor);
  t.field("maxTorque", &car::maxTorque);
  t.field("maxBrakeTorque", &car::maxBrakeTorque);
  t.field("MaxWheelRotateAngle", &car::MaxWheelRotateAngle);
  t.field("lowestSpeedAtSteer", &car::lowestSpeedAtSteer);
  t.field("lowSpeedSteerAngle", &car::lowSpeedSteerAngle);
  t.field("highSpeedSteerAngle", &car::highSpeedSteerAngle);
  t.field("fourWheelDrive", &car::fourWheelDrive);
  t.field("centerOfMass", &car::centerOfMass);
  t.field("frontLeftWheel", &car::frontLeftWheel);
  t.field("frontRightWheel", &car::frontRightWheel);
  t.field("rearLeftWheel", &car::rearLeftWheel);
  t.field("rearRightWheel", &car::rearRightWheel);
  t.field("frontLeftModel", &car::frontLeftModel);
  t.field("frontRightModel", &car::frontRightModel);
  t.field("rearLeftModel", &car::rearLeftModel);
  t.field("rearRightModel", &car::rearRightModel);
  t.field("backLights", &car::backLights);
  t.field("steeringWheel", &car::steeringWheel);
  t.field("hands", &car::hands);
  t.field("cams", &car::cams);
  t.field("speed", &car::speed);
  t.field("torque", &car::torque);
  t.field("Fdrag", &car::Fdrag);
  t.field("steerAngle", &car::steerAngle);
  t.field("wheelAngle", &car::wheelAngle);
  t.field("wheelAngleTarget", &car::wheelAngleTarget);
  t.field("handbrake", &car::handbrake);
  t.field("lightAlpha", &car::lightAlpha);
  t.field("currentCamera", &car::currentCamera);
}

NG_COMPONENT(help) { t.field("hide", &help::hide); }

NG_COMPONENT(skidMarks) {
  t.field("bumpMinForce", &skidMarks::bumpMinForce);
  t.field("bumpMaxForse", &skidMarks::bumpMaxForse);
  t.field("bumpMinVolume", &skidMarks::bumpMinVolume);
  t.field("bumpMaxVolume", &skidMarks::bumpMaxVolume);
  t.field("minToSlip", &skidMarks::minToSlip);
  t.field("skidAt", &skidMarks::skidAt);
  t.field("markWidth", &skidMarks::markWidth);
  t.field("rear", &skidMarks::rear);
  t.field("car1", &skidMarks::car1);
  t.field("wheel", &skidMarks::wheel);
  t.field("skidMaterial", &skidMarks::skidMaterial);
  t.field("skidSmoke", &skidMarks::skidSmoke);
  t.field("bump", &skidMarks::bump);
  t.field("skidding", &skidMarks::skidding);
  t.field("previousForce", &skidMarks::previousForce);
}

NG_COMPONENT(collisionSound) {
  t.field("middleDamage", &collisionSound::middleDamage);
  t.field("greatDamage", &collisionSound::greatDamage);
  t.field("interval", &collisionSound::interval);
  t.field("intervalRand", &collisionSound::intervalRand);
  t.field("middleSound", &collisionSound::middleSound);
  t.field("greatSound", &collisionSound::greatSound);
  t.field("masterMixer", &collisionSound::masterMixer);
  t.field("car1", &collisionSound::car1);
  t.field("sumImpactVelocity", &collisionSound::sumImpactVelocity);
  t.field("localImpactVelocity", &collisionSound::localImpactVelocity);
  t.field("lastTime", &collisionSound::lastTime);
}

NG_COMPONENT(cameraControl) {
  t.field("zoomSpeed", &cameraControl::zoomSpeed);
  t.field("minValueY", &cameraControl::minValueY);
  t.field("maxValueY", &cameraControl::maxValueY);
  t.field("distance", &cameraControl::distance);
  t.field("smoothTime", &cameraControl::smoothTime);
  t.field("xSpeed", &cameraControl::xSpeed);
  t.field("ySpeed", &cameraControl::ySpeed);
  t.field("target", &cameraControl::target);
  t.field("car1", &cameraControl::car1);
  t.field("x", &cameraControl::x);
  t.field("y", &cameraControl::y);
}

NG_COMPONENT(GearBox) {
  t.field("car1", &GearBox::car1);
  t.field("totalSteps", &GearBox::totalSteps);
  t.field("maxPitch", &GearBox::maxPitch);
  t.field("currentPitch", &GearBox::currentPitch);
  t.field("currentGear", &GearBox::currentGear);
  t.field("rpm", &GearBox::rpm);
  t.field("speedNeedle", &GearBox::speedNeedle);
  t.field("rpmNeedle", &GearBox::rpmNeedle);
  t.field("speedNeedleAngle", &GearBox::speedNeedleAngle);
  t.field("rpmNeedleAngle", &GearBox::rpmNeedleAngle);
  t.field("maxDialSpeed", &GearBox::maxDialSpeed);
  t.field("pitchSmoothing", &GearBox::pitchSmoothing);
}

NG_COMPONENT(carCamera) {
  t.field("target", &carCamera::target);
  t.field("car1", &carCamera::car1);
  t.field("height", &carCamera::height);
  t.field("positionDamping", &carCamera::positionDamping);
  t.field("velocityDamping", &carCamera::velocityDamping);
  t.field("distance", &carCamera::distance);
  t.field("ignoreLayers", &carCamera::ignoreLayers);
  t.field("raycastLayers", &carCamera::raycastLayers);
  t.field("minFieldOfView", &carCamera::minFieldOfView);
  t.field("maxFieldOfView", &carCamera::maxFieldOfView);
  t.field("wideAtSpeed", &carCamera::wideAtSpeed);
}

NG_COMPONENT(AudioControl) {
  t.field("car1", &AudioControl::car1);
  t.field("gearBox", &AudioControl::gearBox);
  t.field("engineSound", &AudioControl::engineSound);
  t.field("skidSound", &AudioControl::skidSound);
  t.field("rollingSound", &AudioControl::rollingSound);
  t.field("wheels", &AudioControl::wheels);
  t.field("maxPitch", &AudioControl::maxPitch);
}

namespace {
// A missing car counts as one that is not controlled, so a caller that returns on false can use
// the car freely afterwards.
bool controlling(const ng::Handle<car>& c) { return c && c->controlled; }

// A part whose authored reference is missing does nothing; it says so once, on its first frame.
void require(bool ok, const ng::Component& who, const char* type, const char* what) {
  if (!ok) ng::logf("{} on '{}': no {} set, it does nothing", type, who.name(), what);
}

template <typename T>
T* pick(const std::vector<T>& v) {
  // Callers must handle null, which is the answer for an empty list. The pointer leads into the
  // list itself, so it is good only until the list changes.
  if (v.empty()) return nullptr;
  return const_cast<T*>(&v[static_cast<size_t>(ng::random().range(0, static_cast<int>(v.size())))]);
}
}  // namespace

// ---- car

float car::steerFor(float metresPerSecond, float horizontal) const {
  // With the default fields, 22.5 m/s is halfway to 45, so full input gives 16.5 degrees, midway
  // between 32 and 1. A zero lowestSpeedAtSteer would divide by zero, so it selects the high-speed
  // angle instead.
  const float t = lowestSpeedAtSteer != 0 ? metresPerSecond / lowestSpeedAtSteer : 1.0f;
  return ng::mathf::lerp(lowSpeedSteerAngle, highSpeedSteerAngle, t) * horizontal;
}

float car::torqueFor(float vertical) const {
  // No reverse push while still rolling forward fast: braking is the handbrake's job.
  float t = maxTorque * vertical;
  // The speed carries no sign, so this cut applies when rolling backwards above 20 km/h as well.
  if (vertical < 0 && speed > 20) t = 0;
  // Drag is taken off as motor torque. With the defaults at 50 km/h it is 0.2 * 50 * 50 = 500,
  // leaving 500 of 1000 at full throttle and -500 with none.
  return t - Fdrag;
}

bool car::handbrakeHolds(bool jump, float vertical, float kmh) {
  // The cast drops the fraction, so anything below 1 km/h counts as standing still. That holds a
  // parked car in place until some throttle is given.
  return jump || (vertical == 0 && static_cast<int>(kmh) == 0);
}

void car::onFirstFrame() {
  body_ = getComponent<ng::Rigidbody>();
  if (!body_) ng::logf("car on '{}': no Rigidbody, it cannot drive", name());
  // The marker's local position is used as it is, so the marker should be a direct child of the
  // body's object for the point to match.
  if (body_ && centerOfMass) body_->setCenterOfMass(centerOfMass->localPosition());
  // The first light's colour is kept for all of them, because setLights rewrites the whole colour
  // and changes only the alpha.
  if (!backLights.empty() && backLights.front()) tint_ = backLights.front()->material().getColor("_TintColor");
  if (steeringWheel) wheelRest_ = steeringWheel->localRotation();
  if (hands) hands->setActive(false);
  // Camera 0 is left as the scene has it, and the others are switched off to match currentCamera.
  for (size_t i = 1; i < cams.size(); ++i)
    if (cams[i]) cams[i]->setActive(false);
  currentCamera = 0;
  wobbleUntil_ = 0;
}

void car::selectCamera(int index) {
  currentCamera = index;
  for (size_t i = 0; i < cams.size(); ++i)
    if (cams[i]) cams[i]->setActive(static_cast<int>(i) == index);
  // The hands are shown only with camera 1, the view whose pose onFrame copies to the main camera.
  if (hands) hands->setActive(index == 1);
}

void car::onFrame() {
  if (!controlled) return;
  // The remainder wraps the choice: with three cameras the index goes 0, 1, 2 and back to 0. It
  // would divide by zero on an empty list, hence the test before it.
  if (ng::Input::getKeyDown(ng::KeyCode::C) && !cams.empty())
    selectCamera((currentCamera + 1) % static_cast<int>(cams.size()));
  ng::Camera* main = ng::Camera::main();
  if (!main) {
    if (!warnedNoCamera_) ng::log("please add a camera to the scene with tag 'MainCamera' ");
    warnedNoCamera_ = true;
  } else if (currentCamera == 1 && cams.size() > 1 && cams[1]) {
    main->transform().setPosition(cams[1]->transform().position());
    main->transform().setRotation(cams[1]->transform().rotation());
  }

  torque = torqueFor(ng::Input::getAxis("Vertical"));
  // Each driven wheel gets the full torque, not a share of it, so four-wheel drive doubles the
  // total push.
  for (const auto* w : {&rearLeftWheel, &rearRightWheel})
    if (ng::WheelCollider* c = w->get()) c->motorTorque = torque;
  if (fourWheelDrive)
    for (const auto* w : {&frontLeftWheel, &frontRightWheel})
      if (ng::WheelCollider* c = w->get()) c->motorTorque = torque;

  // Steering works in metres per second, so the velocity is read afresh here and not taken from
  // `speed`.
  const float ms = body_ ? body_->velocity().length() : 0.0f;
  steerAngle = steerFor(ms, ng::Input::getAxis("Horizontal"));
  for (const auto* w : {&frontLeftWheel, &frontRightWheel})
    if (ng::WheelCollider* c = w->get()) c->steerAngle = steerAngle;

  // The steering-wheel model turns ten times as far as the wheels, with a shake that grows with speed.
  const float now = ng::Time::time();
  // A new shake is drawn every 0.2 to 1 second and scaled by speed, so at 100 km/h it shifts the
  // target by up to 40 degrees.
  if (now >= wobbleUntil_) {
    wobble_ = ng::random().range(-0.4f, 0.4f);
    wobbleUntil_ = now + ng::random().range(0.2f, 1.0f);
  }
  wheelAngleTarget = steerAngle * 10.0f + wobble_ * speed;
  // The model closes part of the gap per frame: with a factor of 1 and a frame of 0.02 seconds, 2
  // percent of what is left.
  wheelAngle = ng::mathf::lerp(wheelAngle, wheelAngleTarget, ng::Time::deltaTime() * steerWheelRotateFactor);
  // The turn is applied on top of the remembered rest rotation, so the wheel keeps its authored
  // tilt and turns about its own up axis.
  if (steeringWheel) steeringWheel->setLocalRotation(wheelRest_ * ng::Quat::angleAxis(wheelAngle, ng::Vec3::up()));
}

void car::setLights(float alpha) {
  lightAlpha = alpha;
  for (auto& h : backLights)
    if (ng::MeshRenderer* r = h.get()) r->material().setColor("_TintColor", ng::Color{tint_.r, tint_.g, tint_.b, alpha});
}

void car::onPhysicsStep() {
  if (controlled && body_) {
    speed = body_->velocity().length() * 3.6f;
    handbrake = handbrakeHolds(ng::Input::getButton("Jump"), ng::Input::getAxis("Vertical"), speed);
    // Clearing the motor torque here overrides what the last onFrame set, so the engine does not
    // push against the brake.
    if (handbrake) {
      for (const auto* w : {&rearLeftWheel, &rearRightWheel})
        if (ng::WheelCollider* c = w->get()) c->brakeTorque = maxBrakeTorque, c->motorTorque = 0;
      if (fourWheelDrive)
        for (const auto* w : {&frontLeftWheel, &frontRightWheel})
          if (ng::WheelCollider* c = w->get()) c->brakeTorque = maxBrakeTorque, c->motorTorque = 0;
      lightAlpha = 1.0f;
    } else {
      // All four wheels are released, though the front pair is braked only with four-wheel drive.
      // Turning that flag off while braking therefore leaves no front brake stuck on.
      for (const auto* w : {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel})
        if (ng::WheelCollider* c = w->get()) c->brakeTorque = 0;
      lightAlpha = 0.5f;
    }
  }
  // From here on the step also runs for a car that is not controlled, so its wheel models keep
  // following the colliders. Its drag then comes from the last speed measured.
  Fdrag = Cdrag * speed * speed;
  const std::pair<const ng::Handle<ng::WheelCollider>*, const ng::Handle<ng::Transform>*> pairs[] = {
      {&frontLeftWheel, &frontLeftModel}, {&frontRightWheel, &frontRightModel},
      {&rearLeftWheel, &rearLeftModel}, {&rearRightWheel, &rearRightModel}};
  for (auto [w, m] : pairs) {
    ng::WheelCollider* c = w->get();
    ng::Transform* t = m->get();
    if (!c || !t) continue;
    ng::Vec3 p;
    ng::Quat q;
    c->getWorldPose(p, q);
    t->setPosition(p);
    t->setRotation(q);
  }
  setLights(lightAlpha);
}

// ---- help

void help::onFrame() {
  if (ng::Input::getKeyDown(ng::KeyCode::H)) hide = !hide;
}

void help::onGui() {
  if (hide) return;
  ng::devgui::box(ng::Rect(0, 0, 300, 80),
                  "Press 'C' to switch cameras \nPress 'H' to hide help\nfor driving switch button 'controlled' \n on the car script ");
}

// ---- skidMarks

void skidMarks::onFirstFrame() {
  require(wheel && car1, *this, "skidMarks", "wheel or car1");
}

void skidMarks::onFrame() {
  if (!controlling(car1)) return;
  ng::WheelCollider* w = wheel.get();
  if (!w) return;
  ng::WheelHit hit;
  const bool grounded = w->getGroundHit(hit);
  const float force = grounded ? hit.force : 0.0f;
  // A sudden drop of the suspension's load is a bump.
  const float stress = previousForce - force;
  previousForce = force;
  // With the default limits, a load falling from 12000 to 1000 gives a stress of 11000 and a share
  // of 0.5, so the pitch is 0.5 and the volume 0.4. Leaving the ground counts as a load of zero. A
  // rising load gives a negative stress and no sound.
  if (stress > bumpMinForce && stress < bumpMaxForse) {
    const float share = (stress - bumpMinForce) / (bumpMaxForse - bumpMinForce);
    if (ng::AudioSource* s = bump.get()) {
      s->setPitch(share);
      s->setVolume(ng::mathf::lerp(bumpMinVolume, bumpMaxVolume, share));
      if (!s->isPlaying()) s->play();
    }
  }
  // The absolute value catches slides to either side.
  const bool slideways = grounded && std::fabs(hit.sidewaysSlip) >= skidAt;
  // A rear wheel on the ground also marks when it turns slower than minToSlip under forward
  // throttle, as when pulling away.
  const bool spinning = grounded && rear && std::fabs(w->rpm()) < minToSlip && ng::Input::getAxis("Vertical") > 0;
  skidding = slideways || spinning;
  if (skidding)
    layMark(hit.point, hit.sidewaysDir, hit.normal);
  else
    hasLast_ = false;
  if (ng::ParticleSystem* smoke = skidSmoke.get()) {
    ng::Rigidbody* rb = car1->getComponent<ng::Rigidbody>();
    // Smoke needs more than 5 m/s, which is 18 km/h, so a wheel that marks while the car is nearly
    // still gives none.
    const bool emit = skidding && rb && rb->velocity().length() > 5.0f;
    if (emit && !smoke->isPlaying()) smoke->play();
    if (!emit && smoke->isPlaying()) smoke->stop();
  }
}

void skidMarks::layMark(const ng::Vec3& point, const ng::Vec3& side, const ng::Vec3& normal) {
  // Just above the ground, so the mark does not flicker through it.
  const ng::Vec3 p = point + normal * 0.02f;
  // markWidth is measured from the centre to one edge, so with a unit side vector the default 0.2
  // gives a mark 0.4 wide.
  const ng::Vec3 left = p - side * markWidth, right = p + side * markWidth;
  // A quad needs two edges, so the first call of a skid only stores its edge and each later one
  // joins the stored edge to the new one.
  if (hasLast_ && skidMaterial) {
    ng::SceneObject* mark = ng::engine().createObject("Mark");
    auto mesh = std::make_shared<ng::Mesh>();
    // The corners run around the quad and the two triangles share the diagonal from 0 to 2. They
    // are world positions, so the new object must stay at the origin, unturned, for the mark to
    // lie under the wheel.
    mesh->setVertices({lastLeft_, lastRight_, right, left});
    mesh->setUvs({{1, 0}, {0, 0}, {0, 1}, {1, 1}});
    mesh->setTriangles({0, 1, 2, 2, 3, 0});
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    auto* r = mark->addComponent<ng::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->castShadows = false;
    r->setSharedMaterial(skidMaterial);
    mark->addComponent<destroyAfter>();
  }
  lastLeft_ = left;
  lastRight_ = right;
  hasLast_ = true;
}

// ---- collisionSound

collisionSound::Impact collisionSound::impactFor(float s) const {
  // An impact of 60 gives (60 - 20) / 80 + 0.4 = 0.9, and the result passes 1 above 68. The 20 and
  // 80 are fixed numbers, so changing the damage fields moves the bands but not this volume curve.
  if (s > middleDamage && s < greatDamage) return {Band::middle, (s - 20.0f) / 80.0f + 0.4f};
  if (s > greatDamage) return {Band::great, 1.0f};
  return {};
}

ng::AudioSource* collisionSound::source() const { return source_.get(); }

void collisionSound::onFirstFrame() {
  // The source is created here, so source() gives null until the first frame has run.
  auto* s = object().addComponent<ng::AudioSource>();
  s->playOnWake = false;
  s->setLoop(false);
  if (auto* clip = pick(middleSound)) s->setClip(*clip);
  s->setVolume(1.0f);
  s->setSpatialBlend(0.8f);
  source_ = s;
}

void collisionSound::onCollisionEnter(const ng::Collision& c) {
  ng::Rigidbody* own = getComponentInParent<ng::Rigidbody>();
  // Wheels touch the ground through their suspension rays, never through contacts, so every contact
  // here is the body's.
  const bool otherBody = !c.collider || c.rigidbody != own;
  if (!otherBody) return;
  const ng::Vec3 local = transform().inverseTransformDirection(c.relativeVelocity);
  // The velocity is added once per contact, so a hit at 10 with four contacts counts as 40. The
  // sums are vectors, so opposite hits within one interval cancel out.
  for (size_t i = 0; i < c.contacts.size(); ++i) sumImpactVelocity = sumImpactVelocity + local;
}

void collisionSound::onFrame() {
  ng::AudioSource* s = source_.get();
  if (s) s->setOutputGroup("collisions");
  const float now = ng::Time::time();
  // Hits are gathered over an interval and judged together. The random shift of lastTime varies
  // the wait: with 0.1 and 0.4 the next check comes 0.06 to 0.14 seconds later, give or take a
  // frame.
  if (now - lastTime >= interval) {
    localImpactVelocity = sumImpactVelocity;
    sumImpactVelocity = {};
    lastTime = now + interval * ng::random().range(-intervalRand, intervalRand);
  } else {
    // Zero between checks keeps one gathered impact from playing again on the following frames.
    localImpactVelocity = {};
  }
  const Impact hit = impactFor(localImpactVelocity.length());
  if (hit.band == Band::none || !s) return;
  const auto& clips = hit.band == Band::middle ? middleSound : greatSound;
  // With no clips for the band, the source plays whichever clip it already has.
  if (auto* clip = pick(clips)) s->setClip(*clip);
  // The source holds its volume to 1, so the loudest middle impacts play as loud as a great one.
  s->setVolume(hit.volume);
  s->play();
}

// ---- cameraControl

void cameraControl::onFirstFrame() {
  require(target && car1, *this, "cameraControl", "target or car1");
  const ng::Vec3 e = transform().eulerAngles();
  // Both the shown and the wanted angles start from this object's own rotation, so the view begins
  // there without a swing. The turn about the vertical goes in x and the tilt in y.
  x = xTarget_ = e.y;
  y = yTarget_ = e.x;
}

void cameraControl::onAfterFrame() {
  // Running after the frame's updates lets the view follow where the target has ended up.
  if (!controlling(car1) || !target) return;
  const float dt = ng::Time::deltaTime();
  xTarget_ += ng::Input::getAxis("Mouse X") * xSpeed;
  yTarget_ -= ng::Input::getAxis("Mouse Y") * ySpeed;
  // The wanted angle takes the mouse movement at once and the shown one eases after it. The
  // velocities are kept between frames because smoothDamp continues from them.
  x = ng::mathf::smoothDamp(x, xTarget_, xVel_, smoothTime, ng::mathf::INF, dt);
  y = ng::mathf::smoothDamp(y, yTarget_, yVel_, smoothTime, ng::mathf::INF, dt);
  distance -= ng::Input::getAxis("Mouse ScrollWheel") * zoomSpeed;
  if (y < -360) y += 360;
  if (y > 360) y -= 360;
  y = ng::mathf::clamp(y, minValueY, maxValueY);
  ng::Camera* main = ng::Camera::main();
  if (!main) return;
  const ng::Quat rot = ng::Quat::euler(y, x, 0);
  // The offset is turned by the same rotation the camera gets, so the target stays in the centre
  // of the view at the chosen distance.
  main->transform().setPosition(target->position() + rot * ng::Vec3{0, 0, -distance});
  main->transform().setRotation(rot);
}

// ---- GearBox

void GearBox::gearFor(float kmh, int& gear, float& share) const {
  gear = 1;
  share = 0;
  if (totalSteps.empty()) return;
  const float s = std::max(0.0f, kmh);
  float low = 0;
  for (size_t i = 0; i < totalSteps.size(); ++i) {
    const float high = totalSteps[i];
    // With steps 40, 80 and 130, a speed of 60 is gear 2 with share 0.5, and exactly 40 is gear 2
    // with share 0. The last gear takes everything above it, so 200 is gear 3 with share 1.
    if (s < high || i + 1 == totalSteps.size()) {
      gear = static_cast<int>(i) + 1;
      // A step no higher than the one before it would divide by zero or less, so its share is set
      // to 1.
      share = high > low ? ng::mathf::clamp01((s - low) / (high - low)) : 1.0f;
      return;
    }
    low = high;
  }
}

void GearBox::onFirstFrame() { require(car1 && !totalSteps.empty(), *this, "GearBox", "car1 or totalSteps"); }

void GearBox::onFrame() {
  const float kmh = car1 ? car1->speed : 0.0f;
  float share = 0;
  gearFor(kmh, currentGear, share);
  rpm = share;
  // Each gear sweeps the engine from idle pitch 1 up to the top, and the next gear starts low again.
  const float target = 1.0f + share * (maxPitch - 1.0f);
  // With a top pitch of 2.4, half a gear aims at 1.7. The smoothing turns the drop at a gear
  // change into a short slide, and the minimum holds the result at or below maxPitch.
  currentPitch = std::min(maxPitch, ng::mathf::lerp(currentPitch, target, ng::Time::deltaTime() * pitchSmoothing));
  // The needles' rotations are replaced outright, so their zero position must be the unturned one.
  // At 120 of 240 km/h the speed needle stands at -130 degrees.
  if (speedNeedle)
    speedNeedle->setLocalRotation(ng::Quat::euler(0, 0, -speedNeedleAngle * ng::mathf::clamp01(kmh / maxDialSpeed)));
  if (rpmNeedle) rpmNeedle->setLocalRotation(ng::Quat::euler(0, 0, -rpmNeedleAngle * share));
}

// ---- carCamera

float carCamera::fieldOfViewAt(float kmh) const {
  // With the defaults, 75 km/h is half of 150 and gives 52.5 degrees. A wideAtSpeed of zero or
  // less selects the widest view and avoids the division.
  return ng::mathf::lerp(minFieldOfView, maxFieldOfView, wideAtSpeed > 0 ? kmh / wideAtSpeed : 1.0f);
}

void carCamera::onFirstFrame() {
  if (!target) ng::logf("carCamera on '{}': no target, the view stays put", name());
}

void carCamera::onAfterFrame() {
  ng::Transform* t = target.get();
  if (!t) return;
  const float dt = ng::Time::deltaTime();
  // The body must sit on the target's own object. Without one the velocity fades to zero and the
  // view settles behind the nose.
  ng::Rigidbody* rb = t->object().getComponent<ng::Rigidbody>();
  velocity_ = ng::lerp(velocity_, rb ? rb->velocity() : ng::Vec3{}, velocityDamping * dt);
  // Behind the way the car goes once it really moves, behind its nose otherwise.
  ng::Vec3 dir{velocity_.x, 0, velocity_.z};
  // Below 1 m/s the direction of travel is too unsteady to follow, so the nose takes over. Height
  // is left out of both, which keeps the camera level on slopes.
  if (dir.length() < 1.0f) dir = ng::Vec3{t->forward().x, 0, t->forward().z};
  // A target pointing straight up or down has no flat direction, and a zero vector cannot be
  // normalized, so world forward stands in.
  dir = dir.length() > 0 ? dir.normalized() : ng::Vec3::forward();
  const ng::Vec3 wanted = t->position() - dir * distance + ng::Vec3::up() * height;
  ng::Transform& me = transform();
  me.setPosition(ng::lerp(me.position(), wanted, positionDamping * dt));
  // Aiming comes after the move, so it uses the new position. The point looked at is half the
  // camera's height above the target.
  me.lookAt(t->position() + ng::Vec3::up() * (height * 0.5f));
  if (ng::Camera* cam = getComponent<ng::Camera>()) cam->fieldOfView = fieldOfViewAt(car1 ? car1->speed : 0.0f);
}

// ---- AudioControl

void AudioControl::onFirstFrame() { require(car1 && gearBox, *this, "AudioControl", "car1 or gearBox"); }

void AudioControl::onFrame() {
  car* c = car1.get();
  const float kmh = c ? c->speed : 0.0f;
  if (ng::AudioSource* e = engineSound.get()) {
    const float pitch = gearBox ? gearBox->currentPitch : 1.0f;
    e->setPitch(std::min(maxPitch, pitch));
    const float throttle = std::fabs(ng::Input::getAxis("Vertical"));
    // The engine idles at 0.4 and reaches 1 at full throttle, in reverse as well because of the
    // absolute value.
    e->setVolume(0.4f + 0.6f * throttle);
  }
  if (ng::AudioSource* s = skidSound.get()) {
    int n = 0, on = 0;
    // Only wheels that still exist are counted, so the volume is the skidding share of those: one
    // of four gives 0.25, and no wheels at all gives silence.
    for (auto& w : wheels)
      if (skidMarks* m = w.get()) ++n, on += m->skidding ? 1 : 0;
    s->setVolume(n > 0 ? static_cast<float>(on) / static_cast<float>(n) : 0.0f);
  }
  if (ng::AudioSource* r = rollingSound.get()) {
    // Rolling is silent at rest and at full volume from 100 km/h, while its pitch goes on rising
    // from 0.8 to 1.4 at 200 km/h.
    r->setVolume(ng::mathf::clamp01(kmh / 100.0f));
    r->setPitch(0.8f + ng::mathf::clamp01(kmh / 200.0f) * 0.6f);
  }
}
