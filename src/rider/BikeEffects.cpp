/*
 * Runs the visual and audio extras of the runner bike: a ribbon mesh that ages along its length, a
 * shadow eased by the rider's state, a scrolling texture, spinning wheels, a rider size-up and a
 * bank of sounds. The components do not call each other; what they share is the MovementController
 * instance, which may be absent, and the SoundSetting switch. The ribbon and the shadow update
 * after the frame step, the texture and wheels during it, the sounds and the size-up on request.
 * The size-up relies on its first frame having run, because the original and maximum sizes are
 * measured there.
 */
#include "rider/BikeEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"
#include "rider/MovementController.h"
#include "services/SoundSetting.h"

using SkidmarkSection = Skidmark::Section;
NG_STRUCT(SkidmarkSection) {
  s.field("point", &Skidmark::Section::point);
  s.field("upDir", &Skidmark::Section::upDir);
  s.field("time", &Skidmark::Section::time);
}
NG_COMPONENT(Skidmark) {
  t.field("emit", &Skidmark::emit);
  t.field("width", &Skidmark::width);
  t.field("duration", &Skidmark::duration);
  t.field("minDist", &Skidmark::minDist);
  t.field("startColor", &Skidmark::startColor);
  t.field("endColor", &Skidmark::endColor);
  t.field("sections", &Skidmark::sections);
}
NG_COMPONENT(ShadowScript) {
  t.field("newBike", &ShadowScript::newBike);
  t.field("shadowPlane", &ShadowScript::shadowPlane);
  t.field("shadowMat", &ShadowScript::shadowMat);
  t.field("newX", &ShadowScript::newX);
  t.field("xScale", &ShadowScript::xScale);
  t.field("curAlpha", &ShadowScript::curAlpha);
}
NG_COMPONENT(ShadowHandler) { t.field("_directionLigth", &ShadowHandler::_directionLigth); }
NG_COMPONENT(dust) {
  t.field("quad", &dust::quad);
  t.field("quadRenderer", &dust::quadRenderer);
  t.field("scrollSpeed", &dust::scrollSpeed);
  t.field("textureOffset", &dust::textureOffset);
}
NG_COMPONENT(TyreRotator) { t.field("speed", &TyreRotator::speed); }
NG_COMPONENT(RotateBikeWheel) { t.field("wheelSpeed", &RotateBikeWheel::wheelSpeed); }
NG_COMPONENT(RotateWheel) { t.field("wheelSpeed", &RotateWheel::wheelSpeed); }
NG_COMPONENT(WheelControl) { t.field("tyreSpeed", &WheelControl::tyreSpeed); }
NG_COMPONENT(PlayerFuseEffect) {
  t.field("playerModel", &PlayerFuseEffect::playerModel);
  t.field("fuzeSizeMultiplier", &PlayerFuseEffect::fuzeSizeMultiplier);
  t.field("increaseSizeTime", &PlayerFuseEffect::increaseSizeTime);
  t.field("plrOrgSize", &PlayerFuseEffect::plrOrgSize);
  t.field("plrMaxSize", &PlayerFuseEffect::plrMaxSize);
  t.op("IncreaseSize", &PlayerFuseEffect::IncreaseSize);
  t.op("FixHeight", &PlayerFuseEffect::FixHeight);
  t.op("IncreaseToMax", &PlayerFuseEffect::IncreaseToMax);
}
NG_COMPONENT(BikeSoundManger) {
  t.field("engineSound", &BikeSoundManger::engineSound);
  t.field("crackSound", &BikeSoundManger::crackSound);
  t.field("crowdSound", &BikeSoundManger::crowdSound);
  t.field("hitSound", &BikeSoundManger::hitSound);
  t.field("coinSound", &BikeSoundManger::coinSound);
  t.field("starsSound", &BikeSoundManger::starsSound);
  t.field("checkPointSound", &BikeSoundManger::checkPointSound);
  t.field("tireLandSound", &BikeSoundManger::tireLandSound);
  t.field("buttonSound", &BikeSoundManger::buttonSound);
  t.field("starSound", &BikeSoundManger::starSound);
  t.op("EngineSound", &BikeSoundManger::EngineSound);
  t.op("GameOverSound", &BikeSoundManger::GameOverSound);
  t.op("CoinSound", &BikeSoundManger::CoinSound);
  t.op("StarSound", &BikeSoundManger::StarSound);
  t.op("PlayCheckPointSound", &BikeSoundManger::PlayCheckPointSound);
  t.op("PlayTireLandSound", &BikeSoundManger::PlayTireLandSound);
  t.op("playButtonSound", &BikeSoundManger::playButtonSound);
  t.op("PauseEngineSound", &BikeSoundManger::PauseEngineSound);
}

namespace {
// Null while there is no runner; each caller below tests for that.
MovementController* runner() { return MovementController::instance.get(); }
}  // namespace

// ---------------------------------------------------------------- Skid mark

ng::Mesh* Skidmark::ownMesh() {
  // Without a renderer there is no mesh to own, and the caller falls back to a scratch one.
  ng::MeshRenderer* r = getComponent<ng::MeshRenderer>();
  if (!r) return nullptr;
  // The ribbon is this object's own mesh: an authored or shared one is replaced, never written into.
  if (!r->mesh || r->mesh->name() != "Skidmark (own)") {
    r->mesh = std::make_shared<ng::Mesh>();
    r->mesh->setName("Skidmark (own)");
  }
  return r->mesh.get();
}

void Skidmark::onAfterFrame() {
  // With emission off and the last section expired there is nothing left to draw; the rebuild that
  // dropped that section also cleared the mesh.
  if (!emit && sections.empty()) return;
  ng::Mesh* mesh = ownMesh();
  // Without a renderer the sections still have to age and be dropped, so the step runs into a
  // throwaway mesh.
  ng::Mesh scratch;
  rebuild(ng::Time::time(), transform().position(), transform().forward(), mesh ? *mesh : scratch);
}

// Expires sections from the back, may add one at the front, then builds the whole strip anew.
// Newest first means expiry can stop at the first section that is young enough. Switching emit off
// only stops new sections; the laid ones age out over duration.
void Skidmark::rebuild(float now, ng::Vec3 p, ng::Vec3 forward, ng::Mesh& mesh) {
  if (!emit && sections.empty()) return;
  while (!sections.empty() && now > sections.back().time + duration) sections.pop_back();
  // Both sides are squared to avoid a root: minDist 0.5 asks for more than 0.25. A bike standing
  // still adds nothing until its last section has expired and the list is empty again.
  if (emit && (sections.empty() || (sections.front().point - p).sqrLength() > minDist * minDist))
    sections.insert(sections.begin(), Section{p, forward, now});

  // Cleared before the early return, so a mark that shrinks to one section, too few for a quad,
  // vanishes instead of leaving its last strip on screen.
  mesh.clear();
  const size_t n = sections.size();
  if (n < 2) return;

  // Copies of the fields in locals: the stores into the arrays below could otherwise alias them.
  const float w = width, d = duration;
  const ng::Color c0 = startColor, c1 = endColor;
  // Appended into storage that already has room (the mesh's previous arrays): no zero-filling first.
  vertices_.clear();
  colors_.clear();
  uvs_.clear();
  triangles_.clear();
  vertices_.reserve(2 * n);
  colors_.reserve(2 * n);
  uvs_.reserve(2 * n);
  triangles_.reserve(6 * (n - 1));
  const Section* secs = sections.data();
  // Sections are kept in world space but the mesh is drawn in this object's space, which moves
  // with it. Converting them all on every rebuild keeps the laid strip where it was put down.
  const ng::Mat4 toLocal = transform().worldToLocal();
  for (size_t i = 0; i < n; ++i) {
    const Section& s = secs[i];
    // Age as a share of duration: with duration 2, a section laid 0.5 s ago gets 0.25, a quarter
    // of the way from startColor to endColor. The newest section is held at 0.
    const float u = i == 0 ? 0.0f : ng::mathf::clamp01((now - s.time) / d);
    // Section i owns vertices 2i and 2i + 1, its point and the point moved by the width along its
    // stored direction; the triangle indices below depend on this pairing.
    vertices_.push_back(toLocal.multiplyPoint3x4(s.point));
    vertices_.push_back(toLocal.multiplyPoint3x4(s.point + s.upDir * w));
    uvs_.push_back({u, 0});
    uvs_.push_back({u, 1});
    const ng::Color c = ng::lerp(c0, c1, u);
    colors_.push_back(c);
    colors_.push_back(c);
  }
  // Each pair of neighbours makes one quad of two triangles: i = 1 gives b = 2 and the indices 2,
  // 3, 4 and 4, 3, 5. Three sections make 6 vertices and 12 indices, as reserved above.
  for (size_t i = 0; i + 1 < n; ++i) {
    const uint32_t b = static_cast<uint32_t>(2 * i);
    for (uint32_t v : {b, b + 1, b + 2, b + 2, b + 1, b + 3}) triangles_.push_back(v);
  }
  // The mesh takes the arrays and hands back its previous ones, which the next rebuild fills.
  mesh.swapStreams(vertices_, colors_, uvs_, triangles_);
}

// ---------------------------------------------------------------- Shadow

void ShadowScript::onFirstFrame() {
  if (ng::SceneObject* plane = shadowPlane.get())
    if (auto* r = plane->getComponent<ng::MeshRenderer>()) {
      // material() is asked for before sharedMaterial(), so that shadowMat ends up as the quad's
      // own copy and the fading does not touch other users of the material.
      ng::Material& m = r->material();
      ng::Color c = m.color();
      c.a = 1;
      m.setColor("_Color", c);
      shadowMat = r->sharedMaterial();
    }
  curAlpha = 1;
  newX = -0.3f;
}

// Picks aims for opacity, sideways offset and width from the rider's state, then eases the
// material and transform toward them. The values are smoothed twice, once in the fields and once
// on the way to the object, so a landing or take-off shows no jump. Without a runner the airborne
// branch applies.
void ShadowScript::onAfterFrame() {
  MovementController* m = runner();
  ng::SceneObject* plane = shadowPlane.get();
  if (m && (m->isLevelComplete || m->isDead)) {
    // Hidden for good: nothing here shows it again.
    if (plane && plane->activeSelf()) plane->setActive(false);
    return;
  }
  const float dt = ng::Time::deltaTime();
  float scaleAim = 1;
  if (m && m->isGrounded) {
    curAlpha = ng::mathf::lerp(curAlpha, 1.0f, 3 * dt);
    xScale = ng::mathf::lerp(xScale, 1.0f, 3 * dt);
    const float p = newBike ? newBike->transform().localEulerAngles().x : 0.0f;
    // Only a pitch between 2 and 26 degrees shifts and widens the shadow: at 12.5 degrees newX is
    // 0.015 and the width aims at 1.5. Any other pitch goes back to -0.3 and width 1.
    if (p > 2 && p < 26) {
      newX = p / 25 * 0.03f;
      scaleAim = 1.5f;
    } else {
      newX = -0.3f;
      scaleAim = 1;
    }
  } else {
    // The fade-out runs at half the rate of the fade-in, and newX keeps its last grounded value
    // while airborne.
    curAlpha = ng::mathf::lerp(curAlpha, 0.0f, 1.5f * dt);
    scaleAim = 0.5f;
  }
  xScale = ng::mathf::lerp(xScale, scaleAim, 3 * dt);
  if (ng::Material* mat = shadowMat.get()) {
    const ng::Color c = mat->color();
    // The target repeats the current red, green and blue, so only the alpha moves.
    mat->setColor("_Color", ng::lerp(c, ng::Color{c.r, c.g, c.b, curAlpha}, 5 * dt));
  }
  ng::Transform& t = transform();
  const ng::Vec3 lp = t.localPosition();
  t.setLocalPosition(ng::lerp(lp, ng::Vec3{newX, lp.y, lp.z}, 1.5f * dt));
  const ng::Vec3 ls = t.localScale();
  t.setLocalScale(ng::lerp(ls, ng::Vec3{xScale, ls.y, ls.z}, 5 * dt));
}

// ---------------------------------------------------------------- Dust

void dust::onFirstFrame() {
  if (ng::SceneObject* q = quad.get()) quadRenderer = q->getComponent<ng::RawImage>();
}

void dust::onFrame() {
  // Derived from the absolute game time, not summed per frame, so no error builds up: at speed
  // 0.05 the offset is 0.5 after 10 s.
  textureOffset = {ng::Time::time() * scrollSpeed, 0};
  // A raw image draws its texture through its uv rectangle: its corner is the texture's offset.
  if (ng::RawImage* r = quadRenderer.get()) {
    r->uvRect.x = textureOffset.x;
    r->uvRect.y = textureOffset.y;
  }
}

// ---------------------------------------------------------------- Wheels

void TyreRotator::onFrame() { transform().rotate(transform().forward() * static_cast<float>(speed), true); }

void RotateBikeWheel::onFrame() {
  // The wheel stops once the level is complete; without a runner it keeps spinning.
  if (MovementController* m = runner(); m && m->isLevelComplete) return;
  transform().rotate({0, 0, wheelSpeed * ng::Time::deltaTime()});
}

void RotateWheel::onFrame() { transform().rotate({wheelSpeed * ng::Time::deltaTime(), 0, 0}); }

void WheelControl::onFrame() {
  if (MovementController* m = runner())
    if (ng::Rigidbody* r = m->playerRig.get()) tyreSpeed = r->velocity().z;
  transform().rotate({transform().localEulerAngles().x + 1, 0, 0});
}

// ---------------------------------------------------------------- Size-up

ng::Vec3 slerpVec(ng::Vec3 a, ng::Vec3 b, float t) {
  // Splits both vectors into length and direction and blends each on its own. For (1, 0, 0) and
  // (0, 3, 0) at t 0.5 the length is 2 and both weights are 0.707, giving about (1.41, 1.41, 0).
  t = ng::mathf::clamp01(t);
  const float la = a.length(), lb = b.length();
  // A vector of almost no length has no usable direction, so the blend is a straight one.
  if (la < 1e-6f || lb < 1e-6f) return ng::lerp(a, b, t);
  const ng::Vec3 da = a / la, db = b / lb;
  // Rounding can push the dot product slightly past 1, where acos would return NaN.
  const float d = std::clamp(ng::dot(da, db), -1.0f, 1.0f);
  const float angle = std::acos(d);
  const float len = la + (lb - la) * t;
  // For nearly equal directions the sine below is close to zero and must not be divided by.
  if (angle < 1e-5f) return ng::lerp(da, db, t).normalized() * len;
  const float s = std::sin(angle);
  const ng::Vec3 dir = da * (std::sin((1 - t) * angle) / s) + db * (std::sin(t * angle) / s);
  return dir * len;
}

void PlayerFuseEffect::onFirstFrame() {
  if (ng::SceneObject* p = playerModel.get()) plrOrgSize = p->transform().localScale();
  // Twice the original size is the ceiling that grow() holds the model to.
  plrMaxSize = plrOrgSize * 2.0f;
}

void PlayerFuseEffect::IncreaseSize(ng::Vec3 targetSize) {
  // Only one growth may write the scale at a time; the new one starts from whatever size the
  // stopped one had reached.
  if (sizeRoutine.running()) stopRoutine(sizeRoutine);
  sizeRoutine = startRoutine(grow(targetSize));
}

ng::Routine PlayerFuseEffect::grow(ng::Vec3 targetSize) {
  ng::SceneObject* p = playerModel.get();
  if (!p) co_return;
  const ng::Vec3 s0 = p->transform().localScale();
  float f = 0;
  while (f <= increaseSizeTime) {
    // Time is added before it is used, so the last pass overshoots and the clamp in slerpVec lands
    // it on the target: with 0.25 s and frames of 0.1 s the shares are 0.4, 0.8 and 1.2, taken as
    // 1.
    f += ng::Time::deltaTime();
    // Looked up again after each wait, since the model may have been destroyed in between.
    p = playerModel.get();
    if (!p) co_return;
    const ng::Vec3 now = p->transform().localScale();
    // As soon as one axis reaches the maximum, the model is pinned to plrMaxSize for the remaining
    // passes, whatever the target.
    if (now.x < plrMaxSize.x && now.y < plrMaxSize.y && now.z < plrMaxSize.z)
      p->transform().setLocalScale(slerpVec(s0, targetSize, f / increaseSizeTime));
    else
      p->transform().setLocalScale(plrMaxSize);
    co_await ng::wait::endOfFrame();
  }
}

void PlayerFuseEffect::FixHeight() {
  if (ng::SceneObject* p = playerModel.get()) {
    ng::Transform& t = p->transform();
    const ng::Vec3 lp = t.localPosition();
    // The height follows the vertical scale, so a model grown to 2 sits at local y 2.
    t.setLocalPosition({lp.x, t.localScale().y, lp.z});
  }
}

// ---------------------------------------------------------------- Sound bank

namespace {
// Unset or destroyed sources are skipped, so a partly filled bank still works.
void play(const ng::Handle<ng::AudioSource>& s) {
  if (ng::AudioSource* a = s.get()) a->play();
}
void stop(const ng::Handle<ng::AudioSource>& s) {
  if (ng::AudioSource* a = s.get()) a->stop();
}
}  // namespace

void BikeSoundManger::onWake() {
  instance = this;
  // Waking the bank switches the sound on (not saved): the bank is only in the developer scene.
  SoundSetting::isSoundOn = true;
}

void BikeSoundManger::EngineSound() {
  if (SoundSetting::isSoundOn) play(engineSound);
}
void BikeSoundManger::GameOverSound() {
  // With the switch off the method ends here, before the engine sound is stopped too.
  if (!SoundSetting::isSoundOn) return;
  play(crackSound);
  play(crowdSound);
  play(hitSound);
  stop(engineSound);
}
void BikeSoundManger::CoinSound() {
  if (SoundSetting::isSoundOn) play(coinSound);
}
void BikeSoundManger::StarSound() {
  if (!SoundSetting::isSoundOn) return;
  play(starsSound);
  stop(engineSound);
}
void BikeSoundManger::PlayCheckPointSound() {
  if (SoundSetting::isSoundOn) play(checkPointSound);
}
void BikeSoundManger::PlayTireLandSound() {
  if (SoundSetting::isSoundOn) play(tireLandSound);
}
void BikeSoundManger::playButtonSound() {
  if (!SoundSetting::isSoundOn) return;
  // buttonSound is a clip without a source of its own, so it is played through the AudioSource on
  // this object.
  if (auto* own = getComponent<ng::AudioSource>()) own->playOneShot(buttonSound);
}
void BikeSoundManger::PauseEngineSound() {
  if (!SoundSetting::isSoundOn) return;
  if (ng::AudioSource* a = engineSound.get()) a->pause();
}
