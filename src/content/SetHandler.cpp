/*
 * Recycles a small stock of scenery so the track keeps going ahead of the player, and registers
 * the components' fields and operations with the engine. The ramp spawners hide their pool, wait
 * for the bike, then run two repeating checks: one starts a batch of ramps, the other switches off
 * ramps left behind so that they can be laid again. SetsManager builds the ground and sky rows on
 * waking and keeps the end of each row in static members, which SetHandler reads and advances with
 * every jump, so the manager has to wake first. The runner road and the scenery textures work
 * independently of these.
 */
#include "content/SetHandler.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "rider/BikeController.h"

namespace {

// Both spawners inherit these members from RampSpawnerBase, so one template registers them under
// either concrete type and the two lists cannot drift apart.
template <typename T>
void describeRampSpawner(ng::TypeBuilder<T>& t) {
  t.field("ramps", &T::ramps);
  t.field("lastPos", &T::lastPos);
  t.field("lastObj", &T::lastObj);
  t.field("GAP_BETWEEN_RAMPS", &T::GAP_BETWEEN_RAMPS);
  t.field("NUMBER_OF_RAMP_TO_SPAWN", &T::NUMBER_OF_RAMP_TO_SPAWN);
  t.field("inProgress", &T::inProgress);
  t.field("rangeToHideRamp", &T::rangeToHideRamp);
  t.field("outOfScreenValueToHideRamp", &T::outOfScreenValueToHideRamp);
  t.field("rampSpawnTime", &T::rampSpawnTime);
  t.field("checkRampOutOfScreenTime", &T::checkRampOutOfScreenTime);
  t.op("HideAllRamps", &T::HideAllRamps);
  // This name and the next match the strings startRoutineBody hands to invokeRepeating; a rename
  // has to change both places.
  t.op("CheckSpawnRamp", &T::CheckSpawnRamp);
  t.op("CheckRampOutOfScreen", &T::CheckRampOutOfScreen);
}

// The race bike's main body, read at the moment of use; nullptr while there is no bike.
ng::Rigidbody* bikeBody() {
  // Looked up on every call instead of being cached, because the bike can appear after the
  // spawners start. Callers test the result for null each time.
  BikeController* bike = BikeController::instance.get();
  return bike ? bike->body.get() : nullptr;
}

}  // namespace

NG_COMPONENT(RampLengthHolder) { t.field("_length", &RampLengthHolder::_length); }
NG_COMPONENT(RampManager) { describeRampSpawner(t); }
NG_COMPONENT(RampManager1) { describeRampSpawner(t); }

NG_COMPONENT(SetsManager) {
  t.field("setPrefab", &SetsManager::setPrefab);
  t.field("setReference", &SetsManager::setReference);
  t.field("set1", &SetsManager::set1);
  t.field("set2", &SetsManager::set2);
  t.field("set3", &SetsManager::set3);
  t.field("changeDirection", &SetsManager::changeDirection);
  t.field("targetPos", &SetsManager::targetPos);
  t.field("targetLength", &SetsManager::targetLength);
  t.field("MAX_SETS", &SetsManager::MAX_SETS);
  t.field("lengthObjRef", &SetsManager::lengthObjRef);
  t.field("skyPrefab", &SetsManager::skyPrefab);
  t.field("skySpawnPoint", &SetsManager::skySpawnPoint);
  t.field("MAX_SKYBOX", &SetsManager::MAX_SKYBOX);
}

NG_COMPONENT(SetHandler) {
  t.field("FAR_DISTANCE", &SetHandler::FAR_DISTANCE);
  t.field("length", &SetHandler::length);
  t.field("_length", &SetHandler::_length);
  t.op("ChangeToLast", &SetHandler::ChangeToLast);
  t.op("ChangeSky", &SetHandler::ChangeSky);
}

NG_COMPONENT(SetSpawner) {
  t.field("roads", &SetSpawner::roads);
  t.field("noOfRoadsRequired", &SetSpawner::noOfRoadsRequired);
  t.field("RoadParent", &SetSpawner::RoadParent);
  t.field("curRoad", &SetSpawner::curRoad);
  t.field("nextRoad", &SetSpawner::nextRoad);
  t.field("spawnDist", &SetSpawner::spawnDist);
  t.field("curZ", &SetSpawner::curZ);
  t.field("oldSpawnPoint", &SetSpawner::oldSpawnPoint);
}

NG_COMPONENT(landTrigger) {
  t.field("moving", &landTrigger::moving);
  t.op("move", &landTrigger::move);
}

NG_COMPONENT(ThemeManager) {
  t.field("bgMat_0", &ThemeManager::bgMat_0);
  t.field("bgMat_1", &ThemeManager::bgMat_1);
  t.field("bgMat_2", &ThemeManager::bgMat_2);
  t.field("rockMat", &ThemeManager::rockMat);
  t.field("grassMat", &ThemeManager::grassMat);
  t.field("nBg_0", &ThemeManager::nBg_0);
  t.field("nBg_1", &ThemeManager::nBg_1);
  t.field("nBg_2", &ThemeManager::nBg_2);
  t.field("nRock", &ThemeManager::nRock);
  t.field("nGrass", &ThemeManager::nGrass);
  t.field("sBg_0", &ThemeManager::sBg_0);
  t.field("sBg_1", &ThemeManager::sBg_1);
  t.field("sBg_2", &ThemeManager::sBg_2);
  t.field("sRock", &ThemeManager::sRock);
  t.field("sGrass", &ThemeManager::sGrass);
  t.op("setNormalTheme", &ThemeManager::setNormalTheme);
  t.op("setSpeedTheme", &ThemeManager::setSpeedTheme);
}

// ---------------------------------------------------------------- Ramp spawners

void RampSpawnerBase::onWake() {
  // publish lets each subclass fill its own static instance. The assignments after it replace
  // whatever the three fields held, including the header's zero intervals, before startRoutineBody
  // uses two of them as repeat periods.
  publish();
  outOfScreenValueToHideRamp = 30;
  rampSpawnTime = 2.0f;
  checkRampOutOfScreenTime = 1.0f;
}

void RampSpawnerBase::onFirstFrame() { startRoutine(startRoutineBody()); }

ng::Routine RampSpawnerBase::startRoutineBody() {
  // SpawnRamp picks only inactive ramps, so the whole pool is switched off before the first batch.
  HideAllRamps(true);
  while (!bikeBody()) {
    co_await ng::wait::frame();
    ng::logf(".....lastPos {}", lastPos);
  }
  // The first anchor is the bike's own x, which makes the test in CheckSpawnRamp true on its first
  // run.
  lastPos = bikeBody()->transform().position().x;
  ng::logf(".....lastPos {}", lastPos);
  invokeRepeating("CheckSpawnRamp", 0.1f, rampSpawnTime);
  invokeRepeating("CheckRampOutOfScreen", 1.0f, checkRampOutOfScreenTime);
}

// Leaves `length` untouched when it returns false. An empty handle fails silently; an unmeasured
// ramp is logged once per object name, so ramps sharing a name share one log line.
bool RampSpawnerBase::lengthOf(size_t i, float& length) {
  ng::Transform* ramp = ramps[i].get();
  if (!ramp) return false;
  RampLengthHolder* holder = ramp->object().getComponent<RampLengthHolder>();
  if (holder && holder->_length) {
    length = holder->_length->localScale().x;
    return true;
  }
  const std::string& name = ramp->object().name();
  if (std::find(unmeasured_.begin(), unmeasured_.end(), name) == unmeasured_.end()) {
    unmeasured_.push_back(name);
    ng::logf("{} on '{}': ramp '{}' has no RampLengthHolder with a _length, it is never laid", typeName(),
             object().name(), name);
  }
  return false;
}

void RampSpawnerBase::CheckSpawnRamp() {
  ng::Rigidbody* body = bikeBody();
  if (!body) return;
  // A new batch starts when the bike is within 10 units of the end of the last one: with lastPos
  // at 500, once x exceeds 490. inProgress is raised before the routine starts, so a later tick
  // cannot start a second batch alongside it.
  if (body->transform().position().x > lastPos - 10.0f && inProgress == 0) {
    inProgress = 1;
    startRoutine(SpawnRamp());
  }
}

ng::Routine RampSpawnerBase::SpawnRamp() {
  co_await ng::wait::frame();
  // An empty pool lays nothing and is never indexed.
  if (ramps.empty()) {
    // Cleared on this exit as well as at the end; left at 1, it would stop CheckSpawnRamp from
    // ever starting another batch.
    inProgress = 0;
    co_return;
  }
  if (lastPos == 0.0f)
    if (ng::Rigidbody* body = bikeBody()) lastPos = body->transform().position().x;
  bool placed = false;
  int i = 1;
  while (i <= NUMBER_OF_RAMP_TO_SPAWN) {
    const size_t r = static_cast<size_t>(ng::random().range(0, static_cast<int>(ramps.size())));
    ng::Transform* ramp = ramps[r].get();
    float length = 0.0f;
    ng::Rigidbody* body = bikeBody();
    // A pick is usable only if it is alive, inactive and measurable. Skipping active ramps keeps
    // one that is still on the track from being pulled away.
    if (ramp && body && !ramp->object().activeSelf() && lengthOf(r, length)) {
      placed = true;
      const ng::Vec3 bike = body->transform().position();
      if (reanchorEachBatch_ && i == 1) lastPos = bike.x;
      // lastPos moves to the ramp's centre here and to its far end two lines below, so the gap is
      // measured edge to edge. With the bike at 100, a gap of 40 and a length of 20, the centre is
      // 150 and the end 160; a following ramp of length 30 is centred at 215 and ends at 230.
      lastPos = lastPos + static_cast<float>(GAP_BETWEEN_RAMPS) + length * 0.5f;
      ramp->setPosition({lastPos, ramp->localPosition().y, bike.z});
      lastPos = lastPos + length * 0.5f;
      ramp->object().setActive(true);
      ng::logf("last {}", lastPos);
    }
    if (placed) {
      ++i;
    } else {
      // Until the first ramp is laid, a failed pick waits and draws again, giving
      // CheckRampOutOfScreen time to free one. Without the wait, a fully used pool would loop
      // forever inside one frame.
      co_await ng::wait::seconds(0.2);
    }
  }
  inProgress = 0;
}

void RampSpawnerBase::CheckRampOutOfScreen() {
  ng::Rigidbody* body = bikeBody();
  if (!body) return;
  const float x = body->transform().position().x;
  for (size_t i = 0; i < ramps.size(); ++i) {
    ng::Transform* ramp = ramps[i].get();
    float length = 0.0f;
    if (!ramp || !ramp->object().activeSelf() || !lengthOf(i, length)) continue;
    // Measured from the ramp's far edge: centre 150, length 20 and a margin of 30 free it once the
    // bike is beyond 190. Switching it off is what returns it to SpawnRamp's choice.
    if (x > ramp->position().x + length * 0.5f + static_cast<float>(outOfScreenValueToHideRamp)) {
      ramp->object().setActive(false);
      ng::logf("lastPos {}", lastPos);
    }
  }
}

// With true, every active ramp goes. With false, only ramps close to the bike go, and nothing
// happens while there is no bike.
void RampSpawnerBase::HideAllRamps(bool option) {
  ng::logf("Ramps {}", option ? "True" : "False");
  ng::Rigidbody* body = bikeBody();
  for (size_t i = 0; i < ramps.size(); ++i) {
    ng::Transform* ramp = ramps[i].get();
    if (!ramp || !ramp->object().activeSelf()) continue;
    if (option) {
      ramp->object().setActive(false);
      continue;
    }
    float length = 0.0f;
    if (!body || !lengthOf(i, length)) continue;
    const float x = body->transform().position().x, c = ramp->position().x;
    const float range = static_cast<float>(rangeToHideRamp);
    // The span reaches rangeToHideRamp beyond both edges: centre 150, length 20 and range 20 hide
    // the ramp while the bike is strictly between 120 and 180.
    if (c - length * 0.5f - range < x && x < c + length * 0.5f + range) ramp->object().setActive(false);
  }
}

// ---------------------------------------------------------------- Scenery row

void SetsManager::onWake() {
  instance = this;
  // Both limits are set here, so values stored in these fields beforehand have no effect on the
  // rows.
  MAX_SKYBOX = 3;
  MAX_SETS = 2;
  countSets = 0;
  if (!missing_.missing(setReference && setPrefab, *this, "SetsManager", "setPrefab/setReference")) {
    lastPosition = setReference->position().x;
    for (int k = 0; k < MAX_SETS; ++k) {
      ng::SceneObject* copy = ng::instantiate(setPrefab);
      if (!copy) break;
      SetHandler* handler = copy->getComponent<SetHandler>();
      // The first copy supplies the length for the whole row, so every set made from the prefab is
      // spaced alike.
      if (k == 0 && handler) lengthObjRef = handler->length;
      if (lengthObjRef) length = lengthObjRef->localScale().x;
      // Taken now because the handler's own onFirstFrame comes later, while ChangeToLast depends
      // on _length.
      if (handler) handler->takeLength();
      copy->transform().setParent(setReference.get(), true);
      const ng::Vec3 ref = setReference->position();
      copy->transform().setPosition({lastPosition, ref.y, ref.z});
      copy->setTag("ignore");
      // Holds the x where the next set belongs. Starting at 0 with a length of 200, the copies
      // stand at 0 and 200 and lastPosition ends at 400.
      lastPosition = copy->transform().position().x + length;
    }
    ng::logf("{}", length);
  }
  if (skyPrefab && !missing_.missing(static_cast<bool>(skySpawnPoint), *this, "SetsManager", "skySpawnPoint")) {
    skyLastPos = skySpawnPoint->position().x;
    for (int k = 0; k < MAX_SKYBOX; ++k) {
      ng::SceneObject* copy = ng::instantiate(skyPrefab);
      if (!copy) break;
      SetHandler* handler = copy->getComponent<SetHandler>();
      if (k == 0) {
        // Measured on the first copy before it joins the row, as the template stands.
        _skyLength = handler && handler->length ? handler->length->lossyScale().x : 0.0f;
        ng::logf("_skylength {}", _skyLength);
      }
      if (handler) handler->takeLength();
      copy->transform().setParent(skySpawnPoint.get(), true);
      const ng::Vec3 ref = skySpawnPoint->position();
      copy->transform().setPosition({skyLastPos, ref.y, ref.z});
      skyLastPos = copy->transform().position().x + _skyLength;
    }
  }
}

void SetHandler::takeLength() {
  _length = length ? length->localScale().x : 0.0f;
  FAR_DISTANCE = 10;
}

void SetHandler::ChangeToLast() {
  // Counted before any test, so requests that move nothing are included.
  ++changeToLastRequests;
  SetsManager* sets = SetsManager::instance.get();
  if (!sets || sets->changeDirection != SetsManager::changeDir::right) return;
  const ng::Vec3 p = transform().position();
  // A set that already ends the row stays put: moving it again would leave a gap in the ground.
  if (p.x + _length >= SetsManager::lastPosition - 1e-3f) return;
  // Takes the free place at the end, then pushes the end on by this set's length. With sets of 200
  // at 0 and 200 and the end at 400, the first set goes to 400 and the end becomes 600.
  transform().setPosition({SetsManager::lastPosition, p.y, p.z});
  SetsManager::lastPosition = transform().position().x + _length;
}

void SetHandler::ChangeSky() {
  SetsManager* sets = SetsManager::instance.get();
  if (!sets || sets->changeDirection != SetsManager::changeDir::right) return;
  const ng::Vec3 p = transform().position();
  // Uses the shared _skyLength and not this tile's _length: the row was spaced by the lossy scale,
  // while _length holds the local one. The small tolerance absorbs float rounding.
  if (p.x + SetsManager::_skyLength >= SetsManager::skyLastPos - 1e-3f) return;
  transform().setPosition({SetsManager::skyLastPos, p.y, p.z});
  SetsManager::skyLastPos = transform().position().x + SetsManager::_skyLength;
}

// ---------------------------------------------------------------- Runner road

void SetSpawner::onFirstFrame() {
  curZ = -spawnDist;
  // Starts one step behind the origin, so the first piece is placed at z = 0 and, with the default
  // spacing, the next at 487. A skipped template leaves this point alone, so it opens no gap in
  // the road.
  oldSpawnPoint = {0.0f, 0.0f, -spawnDist};
  if (roads.empty()) return;
  for (int k = 0; k < noOfRoadsRequired; ++k) {
    // The last template is never picked; with one template the empty range gives index 0.
    const int r = ng::random().range(0, static_cast<int>(roads.size()) - 1);
    const std::shared_ptr<ng::Template>& road = roads[static_cast<size_t>(std::max(r, 0))];
    if (!road) continue;
    ng::SceneObject* copy =
        ng::instantiate(road, oldSpawnPoint + ng::Vec3{0, 0, spawnDist}, ng::Quat::identity(), RoadParent.get());
    if (!copy) continue;
    oldSpawnPoint = copy->transform().position();
  }
}

void landTrigger::onTriggerEnter(ng::Collider& other) {
  if (other.object().compareTag("Player")) move();
}

void landTrigger::move() {
  // Ignores further entries for a second after a leap, so a rider touching the trigger repeatedly
  // moves the tile once, not by 600 units or more.
  if (moving) return;
  moving = true;
  // The trigger is a child of the tile and travels with it, ready for the next pass.
  if (ng::Transform* tile = transform().parent()) tile->setPosition(tile->position() + ng::Vec3{0, 0, 300});
  startRoutine(stopMoving());
}

ng::Routine landTrigger::stopMoving() {
  co_await ng::wait::seconds(1.0);
  moving = false;
}

// ---------------------------------------------------------------- Themes

namespace {
void putTexture(const std::shared_ptr<ng::Material>& m, const std::shared_ptr<ng::Texture>& t) {
  // A missing material is skipped, but a missing texture is still passed on to the material.
  if (m) m->setMainTexture(t);
}
}  // namespace

void ThemeManager::onFirstFrame() {
  // Published on the first frame, not on waking, so `agent` may still be empty for code that runs
  // earlier.
  agent = this;
  setNormalTheme();
}

void ThemeManager::setNormalTheme() {
  putTexture(bgMat_0, nBg_0);
  putTexture(bgMat_1, nBg_1);
  putTexture(bgMat_2, nBg_2);
  putTexture(rockMat, nRock);
  putTexture(grassMat, nGrass);
}

// Covers the same five materials as setNormalTheme, so either call fully replaces the other.
// Nothing here reverts by itself; the speed look stays until setNormalTheme is called.
void ThemeManager::setSpeedTheme() {
  putTexture(bgMat_0, sBg_0);
  putTexture(bgMat_1, sBg_1);
  putTexture(bgMat_2, sBg_2);
  putTexture(rockMat, sRock);
  putTexture(grassMat, sGrass);
}
