/*
 * Animates colours, texture offsets and lights, and shows, hides or removes scene objects after a
 * delay or a contact. The components are independent, and each is driven by its own callbacks:
 * first-frame code finds the renderer, light or starting value, then frame callbacks, physics
 * steps or routines change it. Some write to a material held by shared pointer, which everything
 * using that material sees, and others to the one their own renderer returns. A few take their cue
 * from outside, through static flags and instances of the game's managers and controllers.
 * Renderers, lights and materials are tested for null before use, so a missing one turns the
 * effect off.
 */
#include "content/Effects.h"

#include "flow/GamePlayUIManager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/project.h"
#include "platform/core/registry.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "rider/BikeController.h"
#include "rider/CamController.h"
#include "services/SoundManager.h"

NG_COMPONENT(GlowColorLerp) {
  t.field("currentColor", &GlowColorLerp::currentColor);
  t.field("actualCurrentColor", &GlowColorLerp::actualCurrentColor);
  t.field("targetColor", &GlowColorLerp::targetColor);
  t.field("endTime", &GlowColorLerp::endTime);
  t.field("lerpSpeed", &GlowColorLerp::lerpSpeed);
}
NG_COMPONENT(MatColorChangeScript) {
  t.field("roadMat", &MatColorChangeScript::roadMat);
  t.field("fromMat", &MatColorChangeScript::fromMat);
  t.field("toMat", &MatColorChangeScript::toMat);
}
NG_COMPONENT(MatOffsetManipulator) {
  t.field("targetMat", &MatOffsetManipulator::targetMat);
  t.field("speedX", &MatOffsetManipulator::speedX);
  t.field("speedY", &MatOffsetManipulator::speedY);
  t.field("orignalOffset", &MatOffsetManipulator::orignalOffset);
}
NG_COMPONENT(Offset) {
  t.field("scrollSpeed", &Offset::scrollSpeed);
  t.field("offset", &Offset::offset);
  t.field("rend", &Offset::rend);
  t.field("offsetY", &Offset::offsetY);
  t.field("targetOffset", &Offset::targetOffset);
}
NG_COMPONENT(TextureOffset) {
  t.field("scrollSpeed", &TextureOffset::scrollSpeed);
  t.field("rend", &TextureOffset::rend);
  t.field("offset", &TextureOffset::offset);
  t.field("catchTime", &TextureOffset::catchTime);
  t.field("timer", &TextureOffset::timer);
}
NG_COMPONENT(Siren) {
  t.field("fadeDirection", &Siren::fadeDirection);
  t.field("speed", &Siren::speed);
}
NG_COMPONENT(FlashingLight) { t.field("flashingLight", &FlashingLight::flashingLight); }
NG_COMPONENT(FlashingLight1) { t.field("flashingLight", &FlashingLight1::flashingLight); }
namespace scripts {
// The key is the string, here spelled with a capital F unlike the member, so renaming the member
// does not rename the key.
NG_COMPONENT_NAMED(FlashingLight, "ScriptFlashingLight") {
  t.field("FlashingLight", &FlashingLight::flashingLight);
}
}  // namespace scripts
NG_COMPONENT(MaskEffect) { t.field("renderQueue", &MaskEffect::renderQueue); }
NG_COMPONENT(CheckParticle) { t.field("dustParticle", &CheckParticle::dustParticle); }
NG_COMPONENT(KillParticleEffect) { t.field("timeToKill", &KillParticleEffect::timeToKill); }
NG_COMPONENT(destroyAfter) {
  t.field("destroyTime", &destroyAfter::destroyTime);
  t.field("timer", &destroyAfter::timer);
}
NG_COMPONENT(DestroyGameObject) {
  t.field("dur", &DestroyGameObject::dur);
  t.field("deactive", &DestroyGameObject::deactive);
}
NG_COMPONENT(MeshOffInHeirarchy) { t.field("i", &MeshOffInHeirarchy::i); }
NG_COMPONENT(HitSoundFX) { t.field("hitAudioSFX", &HitSoundFX::hitAudioSFX); }
NG_COMPONENT(Seagull_Sound) { t.field("triggerFlag", &Seagull_Sound::triggerFlag); }
NG_COMPONENT(GrayScaleTrigger) { t.field("bossTemp", &GrayScaleTrigger::bossTemp); }
NG_COMPONENT(FlyDownTrigger) { t.field("roadToLerp", &FlyDownTrigger::roadToLerp); }
NG_COMPONENT(CheckColliderSizeScript) {}
NG_COMPONENT(OpponentEffect) { t.field("groundRef", &OpponentEffect::groundRef); }
NG_COMPONENT(SunShaftFollow) {
  t.field("camHolder", &SunShaftFollow::camHolder);
  t.field("upDistanceFactor", &SunShaftFollow::upDistanceFactor);
  t.field("forwardDistanceFactor", &SunShaftFollow::forwardDistanceFactor);
}
NG_COMPONENT(ColorRefGroundBricks) {
  t.field("brickColor", &ColorRefGroundBricks::brickColor);
  t.field("brickResetColor", &ColorRefGroundBricks::brickResetColor);
}

// ---------------------------------------------------------------- GlowColorLerp

ng::Material* GlowColorLerp::glowMaterial() {
  // Looked up on every call, so a renderer that disappears between frames gives null and the
  // callers skip their write.
  ng::MeshRenderer* r = getComponent<ng::MeshRenderer>();
  return r ? &r->material() : nullptr;
}

void GlowColorLerp::onFirstFrame() {
  ng::Material* m = glowMaterial();
  if (!m) return;
  // actualCurrentColor keeps the starting tint as the goal of every fade back; currentColor is the
  // value that moves.
  currentColor = actualCurrentColor = m->getColor(kGlowTint);
  startRoutine(ColorTransition());
}

// Closes lerpSpeed of the remaining gap each frame for endTime seconds, then hands over to
// ColorReset, which starts this again. With the defaults at 60 frames a second, about 48 steps
// leave 0.96^48, or 14%, of the gap, so the target is approached but not reached. endTime must be
// above 0: otherwise neither loop waits for a frame and the two start each other without a pause.
ng::Routine GlowColorLerp::ColorTransition() {
  const double start = ng::Time::timeAsDouble();
  while (ng::Time::timeAsDouble() < start + endTime) {
    currentColor = ng::lerp(currentColor, targetColor, lerpSpeed);
    if (ng::Material* m = glowMaterial()) m->setColor(kGlowTint, currentColor);
    co_await ng::wait::frame();
  }
  startRoutine(ColorReset());
}

ng::Routine GlowColorLerp::ColorReset() {
  if (ng::Material* m = glowMaterial()) currentColor = m->getColor(kGlowTint);
  const double start = ng::Time::timeAsDouble();
  while (ng::Time::timeAsDouble() < start + endTime) {
    currentColor = ng::lerp(currentColor, actualCurrentColor, lerpSpeed);
    if (ng::Material* m = glowMaterial()) m->setColor(kGlowTint, currentColor);
    co_await ng::wait::frame();
  }
  startRoutine(ColorTransition());
}

// ---------------------------------------------------------------- MatColorChangeScript

void MatColorChangeScript::onFirstFrame() {
  jumpFlag = false;
  // Both pointers now share one material, so the colour writes below change fromMat itself, and
  // any roadMat set earlier is let go.
  roadMat = fromMat;
}

void MatColorChangeScript::onFrame() {
  if (!jumpFlag) return;
  // Cleared before the routine starts, so one request gives one flash: yellow after 0.1 s and cyan
  // 1.7 s later, 1.8 s in all. The flag is static, so with several instances the first to run
  // takes the request.
  jumpFlag = false;
  startRoutine(SetJumpMat(0.1f));
}

ng::Routine MatColorChangeScript::SetJumpMat(float wait) {
  co_await ng::wait::seconds(wait);
  if (roadMat) roadMat->setColor(kGlowTint, kYellow);
  startRoutine(ResetMat(1.7f));
}

ng::Routine MatColorChangeScript::ResetMat(float wait) {
  co_await ng::wait::seconds(wait);
  if (roadMat) roadMat->setColor(kGlowTint, kCyan);
}

// ---------------------------------------------------------------- Texture scrolls

void MatOffsetManipulator::onFirstFrame() {
  if (!targetMat) return;
  orignalOffset = targetMat->mainTextureOffset();
  // Records that orignalOffset was really read from the material. Without it, a restore before the
  // first frame would write the field's initial value over the material's own offset.
  kept_ = true;
}

void MatOffsetManipulator::onAfterFrame() {
  // The step is per frame, not per second: speedX = 5 adds 0.005 a frame, which is 0.3 a second at
  // 60 frames a second.
  if (targetMat) targetMat->setMainTextureOffset(targetMat->mainTextureOffset() + ng::Vec2{speedX * 0.001f, speedY * 0.001f});
}

void MatOffsetManipulator::restore() {
  if (targetMat && kept_) targetMat->setMainTextureOffset(orignalOffset);
}
// Disabling and destroying can both lead to restore; a repeated call just writes the same offset
// again.
void MatOffsetManipulator::onDisable() { restore(); }
void MatOffsetManipulator::onDestroy() { restore(); }

void Offset::onFirstFrame() { rend = getComponent<ng::MeshRenderer>(); }

void Offset::onFrame() {
  offset += ng::Time::deltaTime() * scrollSpeed;
  // Only one axis is driven; the other keeps the value targetOffset already holds.
  if (offsetY) targetOffset.y = offset;
  else targetOffset.x = offset;
  if (ng::MeshRenderer* r = rend.get()) r->material().setMainTextureOffset(targetOffset);
}

void TextureOffset::onFirstFrame() { rend = getComponent<ng::MeshRenderer>(); }

void TextureOffset::onFrame() {
  if (!GamePlayUIManager::isGameStart) return;
  BikeController* bike = BikeController::instance.get();
  ng::Rigidbody* body = bike ? bike->body.get() : nullptr;
  if (body && body->velocity().x > 0.0f && !GamePlayUIManager::isGameOver) {
    timer += ng::Time::fixedDeltaTime();
    offset = timer * scrollSpeed;
    // catchTime copies timer while the bike moves forward. When it stops, the other branch holds
    // the texture at that point, and timer later goes on from the same value, so the scroll
    // resumes without a jump. A missing bike or body counts as stopped.
    catchTime = timer;
  } else {
    offset = catchTime * scrollSpeed;
  }
  if (ng::MeshRenderer* r = rend.get()) r->material().setMainTextureOffset({offset, 0});
}

// ---------------------------------------------------------------- Siren and lights

void Siren::onFirstFrame() {
  rend_ = getComponent<ng::MeshRenderer>();
  fadeDirection = -1;
  speed = 25.0f;
}

void Siren::onFrame() {
  ng::MeshRenderer* r = rend_.get();
  if (!r) return;
  ng::Material& m = r->material();
  const float k = ng::Time::deltaTime() * 25.0f;
  // -1 fades toward grey (100/255) and 1 toward white. Each step covers only a share k of the gap,
  // so the turn comes one level early, at 101 or 254, instead of waiting for an exact match. At
  // 0.02 s a frame k is 0.5, and the 155 levels from white to grey shrink below 1 in eight frames.
  if (fadeDirection == -1) {
    m.setColor(ng::lerp(m.color(), ng::Color{100.0f / 255, 100.0f / 255, 100.0f / 255, 1}, k));
    if (m.color().r <= 101.0f / 255) fadeDirection = 1;
  }
  // Tested separately rather than as an else, so the frame that reaches grey also takes the first
  // step back toward white.
  if (fadeDirection == 1) {
    m.setColor(ng::lerp(m.color(), ng::Color{1, 1, 1, 1}, k));
    if (m.color().r >= 254.0f / 255) fadeDirection = -1;
  }
}

namespace {
void switchLight(const ng::Handle<ng::Light>& l, bool on) {
  if (ng::Light* light = l.get()) light->setEnabled(on);
}
}  // namespace

void FlashingLight::onFirstFrame() {
  flashingLight = getComponent<ng::Light>();
  switchLight(flashingLight, false);
}
// Each physics step rolls afresh, with no memory of the last state: the light is on in about nine
// steps out of ten.
void FlashingLight::onPhysicsStep() { switchLight(flashingLight, ng::random().value() <= 0.9f); }

void FlashingLight1::onFirstFrame() {
  flashingLight = getComponent<ng::Light>();
  switchLight(flashingLight, false);
}
void FlashingLight1::onPhysicsStep() { switchLight(flashingLight, ng::random().value() <= 0.5f); }
// Leaves the light on when the component is disabled, whatever the last roll gave.
void FlashingLight1::onDisable() { switchLight(flashingLight, true); }

namespace scripts {
void FlashingLight::onWake() { switchLight(flashingLight, false); }
void FlashingLight::onPhysicsStep() { switchLight(flashingLight, ng::random().value() <= 0.9f); }
}  // namespace scripts

void MaskEffect::onFirstFrame() {
  if (ng::MeshRenderer* r = getComponent<ng::MeshRenderer>()) r->material().setRenderQueue(renderQueue);
}

// ---------------------------------------------------------------- Particles and self-removal

void CheckParticle::onFirstFrame() {
  if (ng::SceneObject* d = dustParticle.get()) d->setActive(false);
}

void CheckParticle::onTriggerEnter(ng::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  if (ng::SceneObject* d = dustParticle.get()) d->setActive(true);
  startRoutine(ResetParticleEffect(2.0f));
}

ng::Routine CheckParticle::ResetParticleEffect(float wait) {
  co_await ng::wait::seconds(wait);
  if (ng::SceneObject* d = dustParticle.get()) d->setActive(false);
}

void KillParticleEffect::onWake() { ng::destroy(&object(), static_cast<float>(timeToKill)); }

void destroyAfter::onFrame() {
  // timer is a registered field, so a starting value shortens the wait: 2 with a destroyTime of 5
  // leaves 3 s.
  timer += ng::Time::deltaTime();
  if (timer >= destroyTime) ng::destroy(&object());
}

void DestroyGameObject::onFirstFrame() {
  // destroy takes the delay itself, while hiding needs a routine to do the waiting.
  if (deactive) startRoutine(deactivateLater());
  else ng::destroy(&object(), dur);
}

ng::Routine DestroyGameObject::deactivateLater() {
  co_await ng::wait::seconds(dur);
  object().setActive(false);
}

void MeshOffInHeirarchy::onFirstFrame() {
  // Depth first, own object first; only objects that are active themselves are counted.
  std::vector<ng::Transform*> stack{&transform()};
  while (!stack.empty()) {
    ng::Transform* t = stack.back();
    stack.pop_back();
    ng::SceneObject& o = t->object();
    // Skipping here also drops the whole subtree, because the children are pushed only further
    // down.
    if (!o.activeInHierarchy()) continue;
    ++i;
    // With i starting at 0, the component's own object counts as 1 and keeps its mesh; hiding
    // begins with the second active object.
    if (i >= 2)
      if (ng::MeshRenderer* r = o.getComponent<ng::MeshRenderer>()) r->setEnabled(false);
    const auto& kids = t->children();
    // Pushed in reverse so that the first child is popped first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

void HitSoundFX::onFirstFrame() {
  // Added before the checks below, so the object gets its source even when no sound is played.
  ng::AudioSource* source = object().addComponent<ng::AudioSource>();
  hitAudioSource = source;
  // Without a sound manager there is no effects setting to honour, so nothing plays.
  if (!source || !SoundManager::instance || SoundManager::IsSoundOff() || !hitAudioSFX) return;
  source->playOneShot(hitAudioSFX);
}

void Seagull_Sound::onTriggerEnter(ng::Collider& other) {
  if (other.object().compareTag("Player") && object().compareTag("prop2") && !triggerFlag) triggerFlag = true;
}

// ---------------------------------------------------------------- One-line helpers

void GrayScaleTrigger::onFirstFrame() {
  CamController* holder = CamController::instance.get();
  if (!holder) return;
  camHolder = &holder->object();
  ng::Camera* c = holder->object().getComponentInChildren<ng::Camera>();
  cam = c;
  if (c) cullingMask = static_cast<int>(c->cullingMask);
  const int transparentFx = ng::Layers::nameToLayer("TransparentFX");
  // A negative index means the layer was not found and must not be used as a shift count. An index
  // of 1 would give 2 | 253 = 255.
  layerMask = (transparentFx >= 0 ? (1 << transparentFx) : 0) | 253;
}

void FlyDownTrigger::onTriggerEnter(ng::Collider& other) {
  if (other.object().compareTag("Opponent") && object().compareTag("FlyDownTrigger")) ng::log("isTriggered");
}

namespace {
std::string vec(ng::Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
ng::Vec3 boxSize(const ng::Component& c) {
  ng::BoxCollider* box = c.getComponent<ng::BoxCollider>();
  // Without a BoxCollider the size is zero, so the log shows (0.00, 0.00, 0.00).
  return box ? box->bounds().size() : ng::Vec3{};
}
}  // namespace

void CheckColliderSizeScript::onFirstFrame() { ng::log("Road Size : " + vec(boxSize(*this))); }

void OpponentEffect::onFirstFrame() {
  ng::log("Pos : " + vec(transform().position()));
  ng::log("Scale : " + vec(transform().localScale()));
  ng::log("ColliderSize : " + vec(boxSize(*this)));
}
