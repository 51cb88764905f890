/*
 * Switches a runner level between its home screen and play, and keeps the home screen's road
 * going. On the way into play the order matters: the looper first moves its road pieces and
 * reports an offset, the rider is then moved with that offset, and last `boostFlag` hands over to
 * `onFrame`, which pulls the rider to the flash point over the following frames.
 * StartingRoadsInitializer supplies the looper's pieces and hides the real road until that switch.
 * The components find each other through static instance handles and skip whatever is absent.
 */
#include "flow/SceneViewManager.h"

#include "flow/AllEssentialReferences.h"
#include "flow/FirstScreenManager.h"
#include "flow/GameplayOn.h"
#include "flow/GlobalValues.h"
#include "flow/LevelManager.h"
#include "flow/LevelSelectionUImanager.h"
#include "flow/ScoreManager.h"
#include "flow/UIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "rider/AutomatedBikeMovementScript.h"
#include "rider/MovementController.h"
#include "rider/SelectedPlayerInitializer.h"

NG_COMPONENT(SceneViewManager) {
  t.field("dummyInitialPoint", &SceneViewManager::dummyInitialPoint);
  t.field("bikeStartPoint", &SceneViewManager::bikeStartPoint);
  t.field("Manager", &SceneViewManager::Manager);
  t.field("FlashPoint", &SceneViewManager::FlashPoint);
  t.field("showMainScreen", &SceneViewManager::showMainScreen);
  t.field("spinnerStartFlag", &SceneViewManager::spinnerStartFlag);
  t.field("tempPlayer", &SceneViewManager::tempPlayer);
  t.field("tempPlayerPos", &SceneViewManager::tempPlayerPos);
  t.field("flagCheck", &SceneViewManager::flagCheck);
  t.field("tempBikeStPt", &SceneViewManager::tempBikeStPt);
  t.field("boostFlag", &SceneViewManager::boostFlag);
  t.field("startTime", &SceneViewManager::startTime);
  t.field("boostEndTime", &SceneViewManager::boostEndTime);
  t.field("wheelieDone", &SceneViewManager::wheelieDone);
  t.field("pitchLerpFlag", &SceneViewManager::pitchLerpFlag);
  t.op("switchToGameplay", &SceneViewManager::switchToGameplay);
  t.op("switchToHome", &SceneViewManager::switchToHome);
}

NG_COMPONENT(SartingRoadsLooper) {
  t.field("startingRoads", &SartingRoadsLooper::startingRoads);
  t.field("startPointOnZ", &SartingRoadsLooper::startPointOnZ);
  t.field("player", &SartingRoadsLooper::player);
  t.field("tempPlayerPos", &SartingRoadsLooper::tempPlayerPos);
  t.field("initialPos", &SartingRoadsLooper::initialPos);
  t.field("currentRoadIndex", &SartingRoadsLooper::currentRoadIndex);
  t.field("nextRoadIndex", &SartingRoadsLooper::nextRoadIndex);
  t.field("lastRoadIndex", &SartingRoadsLooper::lastRoadIndex);
  t.field("transpositioning", &SartingRoadsLooper::transpositioning);
  t.field("gameOn", &SartingRoadsLooper::gameOn);
}

NG_COMPONENT(StartingRoadsInitializer) {
  t.field("startingRoads", &StartingRoadsInitializer::startingRoads);
  t.field("startPointOnZ", &StartingRoadsInitializer::startPointOnZ);
  t.field("actualRoadSet", &StartingRoadsInitializer::actualRoadSet);
}

NG_COMPONENT(StartingRoadsTrigger) {
  t.field("transpositioning", &StartingRoadsTrigger::transpositioning);
  t.field("startingRoads", &StartingRoadsTrigger::startingRoads);
}

namespace {
ng::SceneObject* rider() {
  MovementController* m = MovementController::instance.get();
  return m ? &m->object() : nullptr;
}

void autopilot(bool on) {
  if (AutomatedBikeMovementScript* a = AutomatedBikeMovementScript::instance.get()) a->setEnabled(on);
}

// `finalScore` and the best score are left alone; only the running total and the multiplier start
// over.
void resetScore() {
  if (ScoreManager* s = ScoreManager::instance.get()) {
    s->totalScore = 0;
    s->multiplier = 1;
  }
}

// Null when the piece has no child of that name, in which case the piece keeps its look.
ng::SceneObject* roadChild(ng::Transform& piece) {
  ng::Transform* r = piece.find("road");
  return r ? &r->object() : nullptr;
}
}  // namespace

// ---- SceneViewManager

void SceneViewManager::onWake() {
  instance = this;
  // Read on waking because StartingRoadsInitializer checks `showMainScreen` in its own first
  // frame, which may come before the one below. By then the saved value may also have been
  // overwritten with 0.
  showMainScreen = ng::Prefs::getInt("home", 1);
}

void SceneViewManager::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void SceneViewManager::onFirstFrame() {
  // The overlay's splash is up when a runner level starts: its own copy showed it on waking, or the
  // screen that loaded the level pulled it down first. A runner level has no opponents to load, whose
  // arrival takes it down in a race, so the level takes it down itself once it is built, as the level
  // map does on its first frame; otherwise it would cover the level for good.
  if (LevelSelectionUImanager* overlay = LevelSelectionUImanager::instance.get())
    if (ng::SceneObject* splash = overlay->splashScreen.get()) splash->setActive(false);
  flagCheck = false;
  ng::SceneObject* r = rider();
  if (!r) ng::logf("SceneViewManager on '{}': the scene has no MovementController rider", name());
  tempPlayer = r;
  // Stays at its earlier value when there is no rider; `switchToGameplay` computes it anew.
  if (r) tempBikeStPt = r->transform().position();
  boostFlag = isplayerReachedFlashPoint = wheelieDone = pitchLerpFlag = false;
  UIManager* ui = UIManager::instance.get();
  bool on = false;
  if (showMainScreen == 1) {
    // The request for the home screen is used up here: a later load opens straight into play
    // unless something stores 1 again, as the home and restart buttons do.
    ng::Prefs::setInt("home", 0);
    if (AllEssentialReferences* refs = AllEssentialReferences::instance.get()) refs->startPoint = dummyInitialPoint;
    if (ui) ui->mainScreenUI();
    autopilot(true);
    if (Manager) Manager->setActive(false);
    resetScore();
  } else {
    // This path leaves `boostFlag` false, so a level that opens straight into play has neither the
    // wheelie nor the pull to the flash point.
    autopilot(false);
    if (ui) ui->gameScreenUI();
    if (Manager) Manager->setActive(true);
    on = true;
  }
  // Both flags are written together, since different code reads each of them.
  GlobalValues::gameStarted = on;
  GameplayOn::gameStarted = on;
}

void SceneViewManager::onFrame() {
  ng::SceneObject* r = tempPlayer.get();
  // Follows the rider only while the home screen is up. The last value stays and gives
  // `switchToGameplay` the sideways position to keep.
  if (!GlobalValues::gameStarted && r) tempPlayerPos = r->transform().position();
  if (!boostFlag || !FlashPoint || !r) return;
  // The boost lasts many frames, but the wheelie must be started just once.
  if (!wheelieDone) {
    if (MovementController* m = MovementController::instance.get()) m->performWheelie(2.0f);
    wheelieDone = true;
  }
  startTime += ng::Time::deltaTime();
  const ng::Vec3 f = FlashPoint->position();
  // `boostEndTime` is both the length of the pull and its rate. At 1.8 and a frame of 0.02 s each
  // step covers 0.036 of the remaining gap, so after about 90 frames some 4% of it is left if
  // nothing else moves the rider.
  r->transform().setPosition(ng::lerp(r->transform().position(), f, boostEndTime * ng::Time::deltaTime()));
  // The end is decided by time, not by distance: `isplayerReachedFlashPoint` turns true even if
  // the rider is still short of the point.
  if (startTime > boostEndTime) {
    boostFlag = false;
    isplayerReachedFlashPoint = true;
    FirstScreenManager::restartFlag = false;
  }
}

void SceneViewManager::switchToGameplay() {
  if (Manager) Manager->setActive(true);
  if (LevelManager* lm = LevelManager::instance.get()) lm->setUI();
  if (UIManager* ui = UIManager::instance.get()) ui->gameScreenUI();
  autopilot(false);
  // Without a start point the road pieces go to z = 0 and the rider is not moved by
  // `moveToGameplay`.
  const float startZ = bikeStartPoint ? bikeStartPoint->position().z : 0.0f;
  float offset = 0.0f;
  // Must come before `moveToGameplay`: the looper measures the offset from the old positions
  // before it shifts the pieces.
  if (SartingRoadsLooper* l = SartingRoadsLooper::instance.get()) offset = l->jumpToGameplay(startZ);
  // Undoes the hiding done in the initializer's first frame, before the rider is carried over to
  // the real road.
  if (StartingRoadsInitializer* init = StartingRoadsInitializer::instance.get())
    if (init->actualRoadSet) init->actualRoadSet->setActive(true);
  MovementController* m = MovementController::instance.get();
  if (m && bikeStartPoint) m->moveToGameplay(bikeStartPoint->position(), offset);
  tempBikeStPt = {tempPlayerPos.x, 3.1f, startZ};
  GameplayOn::gameStarted = true;
  // With the restart flag set, both the alignment and the boost are skipped, and the rider stays
  // where `moveToGameplay` put it.
  if (!SelectedPlayerInitializer::restartFlag) {
    if (m) {
      // Only x and y are replaced. The z comes from `moveToGameplay` and carries the offset on the
      // road, so it is read back instead of using `startZ`.
      const ng::Vec3 p = m->transform().position();
      m->transform().setPosition({tempBikeStPt.x, tempBikeStPt.y, p.z});
    }
    boostFlag = true;
  }
  GlobalValues::gameStarted = true;
  spinnerStartFlag = true;
}

// Changes the running scene only: "home" is not stored, so the choice for the next load stays as
// it was. Without `dummyInitialPoint` the rider is not moved, but the screen, autopilot and score
// still switch.
void SceneViewManager::switchToHome() {
  GameplayOn::gameStarted = false;
  if (SartingRoadsLooper* l = SartingRoadsLooper::instance.get()) l->setEnabled(true);
  if (MovementController* m = MovementController::instance.get())
    if (dummyInitialPoint) m->moveToHome(dummyInitialPoint->position());
  if (AllEssentialReferences* refs = AllEssentialReferences::instance.get()) refs->startPoint = dummyInitialPoint;
  autopilot(true);
  if (Manager) Manager->setActive(false);
  if (UIManager* ui = UIManager::instance.get()) ui->mainScreenUI();
  resetScore();
  GlobalValues::gameStarted = false;
}

// ---- SartingRoadsLooper

void SartingRoadsLooper::onWake() {
  instance = this;
  gameOn = false;
}

void SartingRoadsLooper::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void SartingRoadsLooper::onFirstFrame() {
  player = rider();
  layOut();
}

// Places the pieces in list order and records each place for the later reset. With a start of
// 4000, three pieces stand at 4000, 4668 and 5336. An empty handle still takes up its place, which
// keeps `initialPos` and `startingRoads` on the same indices.
void SartingRoadsLooper::layOut() {
  initialPos.clear();
  float z = startPointOnZ;
  for (size_t i = 0; i < startingRoads.size(); ++i) {
    if (i > 0) z += kPieceLength;
    const ng::Vec3 p{0.0f, 0.0f, z};
    if (ng::Transform* t = startingRoads[i].get()) t->setPosition(p);
    initialPos.push_back(p);
  }
  const int n = static_cast<int>(startingRoads.size());
  // `currentRoadIndex` is the rearmost piece and `lastRoadIndex` the front one. Lists of zero or
  // one piece leave all three at 0.
  currentRoadIndex = 0;
  nextRoadIndex = n > 1 ? 1 : 0;
  lastRoadIndex = n > 0 ? n - 1 : 0;
  // One piece cannot loop: it is moved ahead of itself at every contact.
  if (n == 1) ng::logf("SartingRoadsLooper on '{}': only one road piece, the road will not look endless", name());
  ng::Time::setTargetFrameRate(100);
  transpositioning = false;
  laidOut_ = true;
}

void SartingRoadsLooper::onTriggerEnter(ng::Collider& other) {
  const bool first = other.compareTag("firstRoadSpawn");
  if (!first && !other.compareTag("roadSpawn")) return;
  // The busy flag holds for one second, so a second contact in that time cannot shift the chain
  // twice. The empty check also protects the modulo by `n` below.
  if (gameOn || transpositioning || startingRoads.empty()) return;
  transpositioning = true;
  const int n = static_cast<int>(startingRoads.size());
  ng::Transform* current = startingRoads[currentRoadIndex].get();
  ng::Transform* last = startingRoads[lastRoadIndex].get();
  // The rear piece goes one length beyond the front one: with pieces at 4000, 4668 and 5336, piece
  // 0 moves to 6004. The indices then step on to current 1, next 2 and last 0.
  if (current && last) current->setPosition({0.0f, 0.0f, last->position().z + kPieceLength});
  currentRoadIndex = (currentRoadIndex + 1) % n;
  nextRoadIndex = (nextRoadIndex + 1) % n;
  lastRoadIndex = (lastRoadIndex + 1) % n;
  startRoutine(endTranspositioning());
  if (!first) return;
  ng::Time::setTargetFrameRate(100);
  ng::Transform* p0 = startingRoads[0].get();
  // Measured before piece 0 is put back. The layout fits the indices when `currentRoadIndex` has
  // just come round to 0: after three contacts with three pieces they stand at 6004, 6672 and
  // 7340, and `d` is 2004.
  const float d = p0 && !initialPos.empty() ? p0->position().z - initialPos[0].z : 0.0f;
  if (p0 && !initialPos.empty()) p0->setPosition(initialPos[0]);
  const ng::Vec3 own = transform().position();
  // This object goes back by the same distance as piece 0, so its place relative to that piece
  // does not change.
  transform().setPosition({own.x, own.y, own.z - d});
  for (size_t i = 1; i < startingRoads.size() && i < initialPos.size(); ++i)
    if (ng::Transform* t = startingRoads[i].get()) t->setPosition(initialPos[i]);
}

ng::Routine SartingRoadsLooper::endTranspositioning() {
  co_await ng::wait::seconds(1.0);
  transpositioning = false;
}

// Returns how far the current piece lies ahead of this object, taken before the piece moves: a
// piece at 4668 and the looper at 4900 give -232. `gameOn` is set even for an empty list, so
// contacts stop recycling pieces from here on.
float SartingRoadsLooper::jumpToGameplay(float z0) {
  gameOn = true;
  if (startingRoads.empty()) return 0.0f;
  const int n = static_cast<int>(startingRoads.size());
  // The modulo covers indices that `layOut` has not set yet: the default `nextRoadIndex` of 1 with
  // a single piece becomes 0.
  ng::Transform* current = startingRoads[currentRoadIndex % n].get();
  ng::Transform* next = startingRoads[nextRoadIndex % n].get();
  if (!current) return 0.0f;
  const float a = current->position().z;
  const float b = transform().position().z;
  const float y = current->position().y;
  current->setPosition({0.0f, y, z0});
  // Only the "road" child disappears now; the rest of the piece stays until `hideRoadsLater`
  // switches it off.
  if (ng::SceneObject* r = roadChild(*current)) r->setActive(false);
  // With one piece, next and current are the same, and moving it again would take it away from z0.
  if (next && next != current) {
    next->setPosition({0.0f, y, z0 + kPieceLength});
    if (ng::SceneObject* r = roadChild(*next)) r->setActive(false);
  }
  startRoutine(hideRoadsLater());
  return a - b;
}

ng::Routine SartingRoadsLooper::hideRoadsLater() {
  co_await ng::wait::seconds(3.0);
  for (auto& h : startingRoads)
    if (ng::Transform* t = h.get()) t->object().setActive(false);
}

// ---- StartingRoadsInitializer, StartingRoadsTrigger

void StartingRoadsInitializer::onFirstFrame() {
  if (SartingRoadsLooper* l = SartingRoadsLooper::instance.get()) {
    // The looper gets its own copy of the list, so later changes to this component's list do not
    // reach it.
    l->startingRoads = startingRoads;
    l->startPointOnZ = startPointOnZ;
    // The looper may have had its first frame already: lay the handed list out in either order.
    l->layOut();
  }
  // The real road waits for play only behind the home screen: a scene that opens straight into play
  // (a restart) never passes `switchToGameplay`, which is what shows it again, and the rider would
  // fall through the missing road at once.
  SceneViewManager* view = SceneViewManager::instance.get();
  const bool straightIntoPlay = view && view->showMainScreen != 1;
  // A scene without a SceneViewManager counts as one with a home screen, so its real road is
  // hidden too.
  if (actualRoadSet && !straightIntoPlay) actualRoadSet->setActive(false);
}

void StartingRoadsTrigger::onFirstFrame() {
  // A copy from the moment of this first frame; a list handed to the looper afterwards does not
  // show up here.
  if (SartingRoadsLooper* l = SartingRoadsLooper::instance.get()) startingRoads = l->startingRoads;
}
