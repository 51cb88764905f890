/*
 * Stages the end of a race by turning the player's finishing place into figures, columns and
 * badges. PodiumLineUp polls the HUD until a place from 1 to 4 is known, asks GameOver for the row
 * order, finds the figure for each row, puts it on its spot and calls PlayAnimation with the row's
 * place. PlayAnimation starts Skid, a timed sequence that slides the figure, grows its column and
 * then takes the badge from RankPosHandler. The figures share static counters, so the x where one
 * stops can depend on those that started before it.
 */
#include "replay/Podium.h"

#include "flow/GameOver.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"
#include "replay/OpponentVehicle.h"
#include "replay/RecordingManager.h"
#include "replay/ReplayManager.h"
#include "replay/TrackTarget.h"
#include "rider/BikePos.h"
#include "rider/CameraEffects.h"
#include "rider/FinishPoint.h"
#include "rider/SmoothFollow.h"

NG_COMPONENT(RankPosHandler) {
  t.field("ranks", &RankPosHandler::ranks);
  t.field("spawnPos", &RankPosHandler::spawnPos);
  t.field("yPos", &RankPosHandler::yPos);
}
NG_COMPONENT(DummyDrag) {}
NG_COMPONENT(PodiumLineUp) {
  t.field("playerFigure", &PodiumLineUp::playerFigure);
  t.field("delay", &PodiumLineUp::delay);
  t.field("spots", &PodiumLineUp::spots);
}

// The place is not range checked here: 0 still gives 2, and 7 gives 1 like third and fourth.
// Second place works out as 2 - 0.5 = 1.5.
float DummyVehicle::columnHeight(int place) {
  const float reduction = place < 2 ? 0.0f : place == 2 ? 0.5f : 1.0f;
  return 2.0f - reduction;
}

void DummyVehicle::onEnable() {
  transform().setLocalScale({1, 1, 1});
  if (ng::SceneObject* c = progressCube.get()) c->setActive(false);
  layerMask = -513;
}

// isPlayers() compares serialNum with this count, so with 4 the figure numbered 4 is the player's.
void DummyVehicle::onFirstFrame() { totalVehicles = 4; }

void DummyVehicle::PlayAnimation(int place) {
  transform().setParent(nullptr);
  RecordingManager* rm = RecordingManager::instance.get();
  if (place == 1 && isPlayers() && !(rm && rm->isOpponentRecording)) {
    // The crown follows the player's figure when the crown list has the player's slot.
    if (static_cast<int>(TrackTarget::crowns.size()) >= serialNum)
      if (ng::SceneObject* b = body.get())
        TrackTarget::crowns.insert(TrackTarget::crowns.begin() + (serialNum - 1), ng::Handle<ng::Transform>(&b->transform()));
  }
  // The figure has left its parent by now, so a parent that moves or is switched off cannot
  // disturb the slide.
  startRoutine("Skid", Skid(place));
}

ng::Routine DummyVehicle::Skid(int place) {
  // A kinematic body ignores forces and gravity, which would otherwise pull against the tween.
  if (auto* rb = object().getComponent<ng::Rigidbody>()) rb->setKinematic(true);
  const ng::Vec3 p = transform().position();
  float lineUpX = p.x + 40.0f;
  float columnOffset = 4.0f;
  // Serials 3 and 4 stop at one shared x. The first of them to get here with the value unset
  // stores its own, for example 100 + 40 = 140, and once any figure has been counted both use the
  // stored 140 instead of their own.
  if (serialNum == totalVehicles || serialNum == totalVehicles - 1) {
    if (firstDummyXValue == 0.0f) firstDummyXValue = lineUpX;
    if (count >= 1) lineUpX = firstDummyXValue;
  } else if (serialNum == 1) {
    columnOffset = 6.0f;
  }
  if (ng::SceneObject* r = rotateY.get()) {
    const ng::Vec3 e = r->transform().eulerAngles();
    r->transform().setEulerAngles({e.x, 90.0f, 0.0f});
  }
  const float y = FinishPoint::finishPos + 3.0f;
  transform().setPosition({p.x, y, p.z});
  // The tween lasts as long as the one second wait below, so the column is placed from the
  // figure's final x.
  ng::Tween::moveTo(&object(), {{"position", ng::Vec3{lineUpX, y, p.z}}, {"time", 1.0f}, {"easetype", "linear"}});
  if (isPlayers())
    if (BikePos* bp = BikePos::instance.get())
      if (ng::SceneObject* b = body.get()) bp->bike = ng::Handle<ng::Transform>(&b->transform());
  prevXValue = lineUpX;
  count += 1;
  co_await ng::wait::seconds(1.0);

  disableAnims();
  ng::SceneObject* cube = progressCube.get();
  if (cube) {
    cube->transform().setParent(nullptr);
    // With the parent gone, zero local angles stand the column upright in world space however the
    // figure was turned.
    cube->transform().setLocalEulerAngles({0, 0, 0});
    const ng::Vec3 cp = cube->transform().position();
    cube->transform().setPosition({transform().position().x + columnOffset, FinishPoint::finishPos, cp.z});
    cube->setActive(true);
    if (!cube->transform().children().empty()) {
      ng::Transform* part = cube->transform().children().front();
      const ng::Vec3 s = part->localScale();
      // The column's first child is flattened before the tween so that it grows from nothing to
      // the height of the place. The 0.8 second wait further down covers this growth.
      part->setLocalScale({s.x, 0.0f, s.z});
      ng::Tween::scaleTo(&part->object(),
                         {{"y", columnHeight(place)}, {"time", 0.8f}, {"easetype", "linear"}});
    }
  }
  if (isPlayers()) {
    if (SmoothFollow* f = SmoothFollow::instance.get()) {
      f->setEnabled(false);
      auto* effect = f->object().addComponent<CameraEffect>();
      // A better place gets a longer effect: with 4 vehicles, first gives (4 - 1 + 1) * 0.5 = 2
      // seconds and fourth gives 0.5.
      effect->dur = static_cast<float>(totalVehicles - place + 1) * 0.5f;
    } else {
      ng::log("DummyVehicle: no race camera to slide");
    }
  }
  co_await ng::wait::seconds(0.8);

  RankPosHandler* ranks = RankPosHandler::instance.get();
  // A place outside 1 to 4 costs only the badge, since the slide and the column have already run.
  if (place < 1 || place > 4) {
    ng::logf("DummyVehicle: place {} has no badge", place);
    co_return;
  }
  if (!ranks || static_cast<size_t>(place) > ranks->ranks.size() || !cube) {
    ng::log("DummyVehicle: no badge or column for the place");
    co_return;
  }
  if (ng::SceneObject* badge = ranks->ranks[static_cast<size_t>(place - 1)].get()) {
    // The parent has to be set first, because the position that follows is local to the column. A
    // place with no entry in yPos gets height 0.
    badge->transform().setParent(&cube->transform());
    const float h = static_cast<size_t>(place - 1) < ranks->yPos.size() ? ranks->yPos[static_cast<size_t>(place - 1)] : 0.0f;
    badge->transform().setLocalPosition({ranks->spawnPos.x, h, ranks->spawnPos.z});
    badge->setActive(true);
  }
}

void RankPosHandler::onWake() {
  // The first handler to wake keeps the role, and a later one leaves it alone.
  if (!instance) instance = this;
}

void RankPosHandler::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void DummyDrag::onFirstFrame() {
  dummyRig = object().getComponent<ng::Rigidbody>();
  hit = false;
}

void DummyDrag::onCollisionEnter(const ng::Collision& c) {
  // Each ground contact starts the routine, but the hit flag lets only the first one apply the
  // impulse.
  if (c.object && c.object->compareTag("ground")) startRoutine(kick());
}

ng::Routine DummyDrag::kick() {
  if (!hit) {
    hit = true;
    if (ng::Rigidbody* rb = dummyRig.get()) rb->addForce({0, 0, 2500}, ng::ForceMode::Impulse);
  }
  co_await ng::wait::frame();
}

void PodiumLineUp::onFrame() {
  if (started_) return;
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  // The finish gives the HUD its place (a crash leaves none).
  if (!hud || GamePlayUIManager::WIN_STATUS == Racing || hud->playerRank < 1 || hud->playerRank > 4) return;
  // Set before the routine starts, so the frames that follow cannot start a second line-up.
  started_ = true;
  startRoutine(lineUp(hud->playerRank));
}

ng::Routine PodiumLineUp::lineUp(int place) {
  co_await ng::wait::seconds(delay);
  const std::array<int, 4> rows = GameOver::tableOrder(place, GameOver::panelLevel());
  for (int r = 0; r < 4; ++r) {
    // 0 stands for the player and a higher number for an opponent, whose vehicle is at index who -
    // 1.
    const int who = rows[static_cast<size_t>(r)];
    ng::SceneObject* figure = nullptr;
    if (who == 0) {
      figure = playerFigure.get();
      // The player's figure starts where the bike is.
      if (figure)
        if (BikePos* bp = BikePos::instance.get()) figure->transform().setPosition(bp->transform().position());
    } else if (ReplayManager* rp = ReplayManager::instance.get()) {
      if (static_cast<size_t>(who) <= rp->opponentVehicles.size())
        if (OpponentVehicle* v = rp->opponentVehicles[static_cast<size_t>(who - 1)].get()) figure = v->dummyOpp.get();
    }
    DummyVehicle* d = figure ? figure->getComponent<DummyVehicle>() : nullptr;
    if (!d) {
      // A row without a figure is logged and skipped, and the remaining rows still line up.
      ng::logf("PodiumLineUp: no figure for row {}", r + 1);
      continue;
    }
    if (static_cast<size_t>(r) < spots.size())
      if (ng::SceneObject* spot = spots[static_cast<size_t>(r)].get()) {
        // The spot must be applied before PlayAnimation, because Skid derives the stopping x from
        // the position it finds.
        figure->transform().setPosition(spot->transform().position());
        figure->transform().setRotation(spot->transform().rotation());
      }
    figure->setActive(true);
    d->PlayAnimation(r + 1);
  }
}
