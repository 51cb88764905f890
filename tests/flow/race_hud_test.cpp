/*
 * Checks the rules that link the race HUD to the bike: speed ramp, race start, labels, shooting,
 * nitro meter, pause and restart. A test puts the shared `hud` and `bike` or the static race state
 * into a chosen position, then either calls one HUD method directly, which isolates a rule, or
 * steps frames, which lets routines and timers run. Race status, start flag, score and coin count
 * are statics of GamePlayUIManager, so they are written and read without going through the HUD
 * object. Tables drive the parameterized suites, one test per row.
 */
#include <gtest/gtest.h>

#include <string>

#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "progression/LevelProgressionManager.h"
#include "progression/ScrollLevel.h"
#include "platform/prefs/prefs.h"
#include "services/SoundManager.h"
#include "support/race_fixture.h"

using ngtest::RaceTest;

// ---------------------------------------------------------------- Speed ramp

struct RampCase {
  // Becomes the test's name suffix, so it has to be unique within the suite and made of plain
  // letters and digits.
  const char* name;
  bool accelerate, brake, inAir;
  int winStatus;
  bool crashed;
  float startV;
  int frames;
  float expectV;
};

// WithParamInterface adds GetParam() to a fixture that already is a gtest test class, so each row
// gets both the race objects and its own case.
class SpeedRamp : public RaceTest, public ::testing::WithParamInterface<RampCase> {};

// The level's tuning (accel 5, max 50, slow-down 0.75) reaches the HUD as step 1, so one frame moves the
// target by 1 while accelerating, by 0.5 while braking and by 1 / 0.75 while coasting.
TEST_P(SpeedRamp, MovesTheTargetOncePerFrameWithNoFrameTimeFactor) {
  const RampCase& c = GetParam();
  // The expected values in the table are worked out for a step of 1 and a cap of 50. Other tuning
  // ends the test here rather than failing every row with misleading numbers.
  ASSERT_FLOAT_EQ(hud->accel, 1.0f);
  ASSERT_FLOAT_EQ(hud->MaxSpeed, 50.0f);
  hud->vValue = c.startV;
  hud->accelerateButtonDown = c.accelerate;
  hud->brakeButtonDown = c.brake;
  bike->inAir = c.inAir;
  GamePlayUIManager::WIN_STATUS = c.winStatus;
  BikeController::crashed = c.crashed;
  GamePlayUIManager::isGameStart = true;
  // Calling the ramp directly gives exactly `frames` updates. Stepping the engine would let the
  // HUD's own frame work run in between.
  for (int i = 0; i < c.frames; ++i) hud->updateSpeedRamp();
  EXPECT_NEAR(hud->vValue, c.expectV, 1e-4f);
  EXPECT_NEAR(bike->xVelocity, c.expectV + hud->boostValue, 1e-4f);
}

// Traced rows: braking for 10 frames gives -10 * 0.5 = -5, and 200 frames would give -100 but stop
// at -50. Coasting for 3 frames from 10 takes off 3 / 0.75 = 4 and leaves 6, while 20 frames would
// take off 26.7 and stop at 0. In the air a forward target is held, yet a reverse one still climbs
// from -10 to -6. The finish row goes from 5 to 50 in 10 frames, which steps of 1 could not do.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeedRamp,
    ::testing::Values(RampCase{"AccelerateRamps", true, false, false, Racing, false, 0, 10, 10},
                      RampCase{"AccelerateCapsAtMax", true, false, false, Racing, false, 0, 80, 50},
                      RampCase{"AccelerateWinsOverBrake", true, true, false, Racing, false, 0, 10, 10},
                      RampCase{"BrakeReversesAtHalfStep", false, true, false, Racing, false, 0, 10, -5},
                      RampCase{"BrakeFloorsAtMinusMax", false, true, false, Racing, false, 0, 200, -50},
                      RampCase{"CoastOnGround", false, false, false, Racing, false, 10, 3, 10 - 3 / 0.75f},
                      RampCase{"CoastStopsAtZero", false, false, false, Racing, false, 10, 20, 0},
                      RampCase{"NoCoastInAir", false, false, true, Racing, false, 10, 20, 10},
                      RampCase{"ReverseReturnsInAir", false, false, true, Racing, false, -10, 3, -10 + 3 / 0.75f},
                      RampCase{"ReverseStopsAtZero", false, false, false, Racing, false, -10, 20, 0},
                      RampCase{"FinishedBurstsToMax", false, false, false, Ended, false, 5, 10, 50},
                      RampCase{"WonKeepsTarget", true, false, false, Won, false, 7, 10, 7},
                      RampCase{"LostKeepsTarget", true, false, false, Lost, false, 7, 10, 7},
                      RampCase{"CrashedHoldsZero", true, false, false, Racing, true, 20, 10, 0}),
    [](const ::testing::TestParamInfo<RampCase>& i) { return std::string(i.param.name); });

TEST_F(RaceTest, BoostAddsToTheBikeTargetButNotToTheRamp) {
  hud->accelerateButtonDown = true;
  hud->boostValue = 5.0f;
  for (int i = 0; i < 3; ++i) hud->updateSpeedRamp();
  EXPECT_FLOAT_EQ(hud->vValue, 3.0f);
  // The ramp stands at 3 and the boost adds 5. The pedal value checked next is 12, because the
  // second update left the bike's target at 2 + 5 = 7 and the boost is added once more.
  EXPECT_FLOAT_EQ(bike->xVelocity, 8.0f);
  // The engine sound's pedal reads the target written in the frame before, plus the boost.
  EXPECT_FLOAT_EQ(hud->accelerateVal, 2.0f + 5.0f + 5.0f);
}

TEST_F(RaceTest, AfterTheFinishFullSpeedForTwoSecondsThenZero) {
  GamePlayUIManager::WIN_STATUS = Ended;
  step();
  EXPECT_FLOAT_EQ(hud->vValue, 50.0f);
  // One frame plus 1.9 s is still inside the two-second burst; the further 0.2 s below takes the
  // run past its end, where the target drops to 0.
  stepSeconds(1.9f);
  EXPECT_FLOAT_EQ(bike->xVelocity, 50.0f);
  stepSeconds(0.2f);
  EXPECT_FLOAT_EQ(hud->vValue, 0.0f);
  // The burst runs once: later frames with the same status leave the target at 0.
  stepSeconds(1.0f);
  EXPECT_FLOAT_EQ(bike->xVelocity, 0.0f);
}

TEST_F(RaceTest, HeldAccelerateOverRenderedFramesFollowsTheFrameCount) {
  hud->Accelerate(true);
  // Thirty frames at a step of 1 give 30, well under the cap of 50, so the result depends on the
  // number of frames and not on their length.
  step(30);
  EXPECT_FLOAT_EQ(hud->vValue, 30.0f);
  EXPECT_FLOAT_EQ(bike->xVelocity, 30.0f);
}

// ---------------------------------------------------------------- Start rule

TEST_F(RaceTest, BrakeNeverStartsTheRace) {
  int raised = 0;
  auto id = GamePlayUIManager::OnHelpScreenDeactive.add([&] { ++raised; });
  hud->Brake(true);
  hud->Brake(false);
  step(3);
  EXPECT_FALSE(GamePlayUIManager::isGameStart);
  EXPECT_EQ(raised, 0);
  // The event is static and the handler refers to a local counter, so it must be removed before
  // the counter goes out of scope. A later raise would otherwise write to a dead variable.
  GamePlayUIManager::OnHelpScreenDeactive.remove(id);
}

struct StartCase {
  const char* name;
  // Picks the button that makes the first press: Shoot when true, Accelerate when false. The same
  // rule has to hold for both.
  bool viaShoot;
};
class StartRule : public RaceTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartRule, FirstPressStartsOnceAndLaterPressesDoNot) {
  int raised = 0;
  auto id = GamePlayUIManager::OnHelpScreenDeactive.add([&] { ++raised; });
  auto press = [&](bool on) { GetParam().viaShoot ? hud->Shoot(on) : hud->Accelerate(on); };
  press(true);
  EXPECT_TRUE(GamePlayUIManager::isGameStart);
  EXPECT_TRUE(bike->isInPlayScene);
  press(false);
  press(true);
  // By now the chosen button has been pressed twice. Pressing both buttons again shows that
  // neither of them can raise the start a second time.
  hud->Accelerate(true);
  hud->Shoot(true);
  EXPECT_EQ(raised, 1);
  GamePlayUIManager::OnHelpScreenDeactive.remove(id);
}

INSTANTIATE_TEST_SUITE_P(Presses, StartRule, ::testing::Values(StartCase{"Accelerate", false}, StartCase{"Shoot", true}),
                         [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

// Digits are joined in order and everything between them is skipped, so "L1v2" reads as 12, not 1
// or 2. A name without digits gives 0, which other code has to accept as a level number.
TEST(LevelNumber, DigitsOfTheSceneNameReadAsOneNumber) {
  struct Case {
    const char* name;
    int level;
  } cases[] = {{"Level12", 12}, {"Test", 0}, {"Level1", 1}, {"Drift_Mission_3", 3}, {"L1v2", 12}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(GamePlayUIManager::levelNumberOf(c.name), c.level) << c.name;
}

TEST_F(RaceTest, FirstFrameResetsTheRaceAndPublishesTheLevel) {
  EXPECT_EQ(GamePlayUIManager::instance.get(), hud);
  EXPECT_EQ(GamePlayUIManager::WIN_STATUS, Racing);
  EXPECT_FALSE(GamePlayUIManager::isGameStart);
  EXPECT_TRUE(LevelProgressionManager::firstTimeFlag);
  EXPECT_FALSE(LevelProgressionManager::isHomeButtonPressed);
  // Tests build their objects outside any scene file, so the active scene has no digits: level 0.
  EXPECT_EQ(GamePlayUIManager::selectedLevel, 0);
  // The level number is held in two statics, the HUD's and ScrollLevel's, and the first frame has
  // to leave them equal.
  EXPECT_EQ(ScrollLevel::selectedLevel, 0);
  EXPECT_EQ(hud->levelLabelText, "Level 0");
  EXPECT_EQ(hud->scoreLabelText, "Score :0");
}

TEST_F(RaceTest, CoinLabelShowsTheLevelsTotalAndSurvivesLevelsOutsideTheTable) {
  // The table is indexed by level minus one: level 2 reads the second entry, 20, and level 1 the
  // first, 10. Outside that range the label falls back to the bare count.
  hud->COINS_PER_LEVEL = {10, 20};
  EXPECT_EQ(hud->coinLabel(3, 2), "3/20");
  EXPECT_EQ(hud->coinLabel(3, 1), "3/10");
  // Level 0 comes from a scene name without digits; level 3 is past the table.
  EXPECT_EQ(hud->coinLabel(3, 0), "3");
  EXPECT_EQ(hud->coinLabel(3, 3), "3");
  // The count is a static, so writing it changes no label by itself; the next frame rebuilds the
  // text. At level 0 there is no total to show.
  GamePlayUIManager::coinsCollected = 4;
  step();
  EXPECT_EQ(hud->coinLabelText, "4");
}

// ---------------------------------------------------------------- Shoot button hold

// The hold time is reset only when the race HUD starts: a release keeps it, so a later short press
// counts as a hold at once.
TEST_F(RaceTest, ShootHoldTimeCarriesOverReleases) {
  hud->Shoot(true);
  stepSeconds(0.6f);
  EXPECT_TRUE(hud->isHolding);
  hud->Shoot(false);
  EXPECT_FALSE(hud->isHolding);
  // Copied while the button is up, so the later checks can tell a kept time from one that was
  // reset or went on counting.
  const float held = hud->timer;
  EXPECT_GT(held, 0.5f);
  stepSeconds(0.2f);
  EXPECT_FLOAT_EQ(hud->timer, held) << "no time counts while released";
  hud->Shoot(true);
  // A single frame is enough for the second hold only because the earlier 0.6 s are still in the
  // timer.
  step();
  EXPECT_TRUE(hud->isHolding);
  EXPECT_GT(hud->timer, held);
}

struct CheckShootCase {
  const char* name;
  // Time waited since the last due volley, compared with the 0.2 s that the test sets as
  // targetShootDur.
  float shootingTime;
  bool clicked, held;
  bool fires;
  // 0 when the volley was due, even if nobody asked for it; otherwise the same value as before the
  // call.
  float shootingTimeAfter;
};

class CheckShoot : public RaceTest, public ::testing::WithParamInterface<CheckShootCase> {};

// A due volley restarts the wait whether or not it fires; one that is not due changes nothing.
TEST_P(CheckShoot, FiresOnlyWhenDueAndAsked) {
  const CheckShootCase& c = GetParam();
  hud->targetShootDur = 0.2f;
  hud->shootingTime = c.shootingTime;
  hud->shootButtonDown = c.held;
  // Cleared first, so a spinning barrel afterwards can only come from this call and stands for a
  // volley fired.
  bike->isBarrelRotating = false;
  hud->CheckShootBullet(c.clicked);
  EXPECT_EQ(bike->isBarrelRotating, c.fires);
  EXPECT_FLOAT_EQ(hud->shootingTime, c.shootingTimeAfter);
}

// The first row waits exactly 0.2 s against a limit of 0.2 s and fires, so the limit itself counts
// as due. A click or a held button is enough on its own, but at 0.1 s even both together do
// nothing.
INSTANTIATE_TEST_SUITE_P(Table, CheckShoot,
                         ::testing::Values(CheckShootCase{"DueAndClicked", 0.2f, true, false, true, 0},
                                           CheckShootCase{"DueAndHeld", 0.3f, false, true, true, 0},
                                           CheckShootCase{"DueButNotAsked", 0.3f, false, false, false, 0},
                                           CheckShootCase{"NotDue", 0.1f, true, true, false, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceTest, ShootingAfterTheRaceEndedOnlyStopsTheBarrel) {
  hud->barrelStartSpeed = 3.0f;
  // The barrel starts out spinning at 40, so both the cleared flag and the return to the start
  // speed of 3 are visible changes.
  bike->isBarrelRotating = true;
  bike->barrelRotateSpeed = 40.0f;
  GamePlayUIManager::WIN_STATUS = Ended;
  hud->ShootTheBullets();
  EXPECT_FALSE(bike->isBarrelRotating);
  EXPECT_FLOAT_EQ(bike->barrelRotateSpeed, 3.0f);
}

// ---------------------------------------------------------------- Nitro meter

class Nitro : public RaceTest {
 protected:
  // Starts n routines with no frame in between, so the requests overlap and the HUD has to put
  // them in a queue itself. The bike runs the routines although the HUD creates them.
  void flips(int n) {
    for (int i = 0; i < n; ++i) bike->startRoutine(hud->BoostUp());
  }
};

TEST_F(Nitro, TwoFlipsQueueOneAfterTheOther) {
  flips(2);
  // The first animation takes 0.25 + 0.2 + 0.5 s; the second waits for it.
  stepSeconds(0.5f);
  EXPECT_EQ(hud->flipCount, 1);
  EXPECT_TRUE(hud->boostInProgress);
  // At 1.1 s the first animation of 0.95 s is over and the second has just begun. The count is
  // already 2 while the meter still stands near one third, so the count runs ahead of the picture.
  stepSeconds(0.6f);
  EXPECT_EQ(hud->flipCount, 2);
  EXPECT_NEAR(hud->meterFill(), 1.0f / 3.0f, 0.05f);
  EXPECT_EQ(bike->flipFlag, 1);
  // Two animations need 1.9 s and 2.1 s have passed, so the queue is empty and the stored value
  // has caught up with the count.
  stepSeconds(1.0f);
  EXPECT_FALSE(hud->boostInProgress);
  EXPECT_FLOAT_EQ(hud->prevBoostValue, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(hud->meterFill(), 2.0f / 3.0f);
}

TEST_F(Nitro, FourFlipsShowAFullMeterAndTheDrainTakesFourThirdsOfTheBoost) {
  flips(4);
  // Four queued animations take 4 * 0.95 = 3.8 s. The stored value then runs past full to 4/3,
  // while the visible fill is capped at 1.
  stepSeconds(4.5f);
  EXPECT_EQ(hud->flipCount, 4);
  EXPECT_FLOAT_EQ(hud->prevBoostValue, 4.0f / 3.0f);
  EXPECT_FLOAT_EQ(hud->meterFill(), 1.0f);

  ng::LogCapture log;
  bike->EnableBoost();
  EXPECT_EQ(bike->flipFlag, 2);
  EXPECT_FLOAT_EQ(hud->boostValue, 5.0f);
  // A full meter is worth 4 s, so 4/3 of it gives 16/3, about 5.33 s. The uncapped stored value
  // sets this time, not the visible fill.
  EXPECT_FLOAT_EQ(bike->boostTime, 16.0f / 3.0f);
  EXPECT_TRUE(log.contains("flipCount 4"));
  EXPECT_TRUE(log.contains("boostTime : 5.33"));
  // After 2.6 s of 5.33 s about 0.51 is left, so the visible meter drains from 1 over the whole
  // longer boost. At 5.5 s the boost is over and count, meter and flag are back to zero.
  stepSeconds(2.6f);
  EXPECT_NEAR(hud->meterFill(), 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(hud->boostValue, 5.0f);
  stepSeconds(2.9f);
  EXPECT_FLOAT_EQ(hud->meterFill(), 0.0f);
  EXPECT_EQ(hud->flipCount, 0);
  EXPECT_FLOAT_EQ(hud->prevBoostValue, 0.0f);
  EXPECT_FLOAT_EQ(hud->boostValue, 0.0f);
  EXPECT_EQ(bike->flipFlag, 0);
}

TEST_F(Nitro, BoostPadFillsTheMeterAndDrainsOverTheFullBoost) {
  bike->SpeedUp();
  // The pad counts as three flips of a third each, which is exactly a full meter and the plain 4 s
  // boost. The checks at 3.9 s and 4.2 s sit on either side of its end.
  EXPECT_EQ(hud->flipCount, 3);
  EXPECT_FLOAT_EQ(hud->meterFill(), 1.0f);
  EXPECT_FLOAT_EQ(bike->boostTime, 4.0f);
  stepSeconds(3.9f);
  EXPECT_EQ(bike->flipFlag, 2);
  EXPECT_FLOAT_EQ(bike->extraRecordingValues.y, 1.0f);
  stepSeconds(0.3f);
  EXPECT_EQ(bike->flipFlag, 0);
  EXPECT_FLOAT_EQ(bike->extraRecordingValues.y, 0.0f);
  EXPECT_FLOAT_EQ(hud->boostValue, 0.0f);
  EXPECT_FLOAT_EQ(hud->meterFill(), 0.0f);
}

TEST_F(Nitro, AFlipCreditedDuringABoostLetsTheBoostEnd) {
  GamePlayUIManager::isGameStart = true;
  // The two speeds differ on purpose: when the boost ends, `speed` has to come back to the 60 held
  // in `actualSpeed`.
  bike->speed = 80.0f;
  bike->actualSpeed = 60.0f;
  bike->SpeedUp();
  // The two angles, past upside down and then nearly round, together credit one flip of 200
  // points.
  bike->scoreFlip(220.0f);
  bike->scoreFlip(330.0f);
  EXPECT_EQ(GamePlayUIManager::score, 200);
  stepSeconds(1.5f);
  // The flip's animation has finished inside the boost; the boost still owns the flag.
  EXPECT_EQ(bike->flipFlag, 2);
  stepSeconds(3.0f);
  EXPECT_EQ(bike->flipFlag, 0);
  EXPECT_FLOAT_EQ(bike->speed, 60.0f);
  EXPECT_FLOAT_EQ(bike->extraRecordingValues.y, 0.0f);
}

// ---------------------------------------------------------------- Pause and restart

struct PauseCase {
  const char* name;
  int musicPreference;
  float volumeAfterResume;
};
class PauseResume : public RaceTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseResume, PauseSilencesTheMusicAndResumeBringsItBackOnlyWhenSwitchedOn) {
  // The preference is stored before the SoundManager exists, so the manager finds it already set
  // from its first moment.
  ng::Prefs::setInt("MusicPreference", GetParam().musicPreference);
  engine().createObject("SoundManager")->addComponent<SoundManager>();
  hud->PauseTheGame();
  // The pause slows time to a hundred-thousandth instead of stopping it. A comparison of the time
  // scale with 0 would not recognise a paused race.
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1e-5f);
  EXPECT_FLOAT_EQ(SoundManager::BgMusicVolume(), 0.0f);
  // A fixture HUD may have no pause menu, and then there is nothing to check.
  EXPECT_TRUE(hud->pauseMenu ? hud->pauseMenu->activeSelf() : true);
  step(5);
  hud->ResumeGame();
  EXPECT_FLOAT_EQ(ng::Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(SoundManager::BgMusicVolume(), GetParam().volumeAfterResume);
}

INSTANTIATE_TEST_SUITE_P(Music, PauseResume,
                         ::testing::Values(PauseCase{"On", 1, 0.25f}, PauseCase{"Off", 0, 0.0f}),
                         [](const ::testing::TestParamInfo<PauseCase>& i) { return std::string(i.param.name); });

TEST_F(RaceTest, RestartRaisesItsEventAndMarksTheLeave) {
  int restarts = 0, firstScene = 0, nextLevel = 0;
  // Each event has its own counter, so a method that also raised a neighbour's event would show up
  // as a 2 at the end.
  hud->OnRestartGame.add([&] { ++restarts; });
  hud->OnLoadedFirstScene.add([&] { ++firstScene; });
  hud->OnLoadedNextLevel.add([&] { ++nextLevel; });
  hud->GameRestarted();
  // Read before the other two calls, so that only the restart can have set it.
  EXPECT_TRUE(GamePlayUIManager::isMainMenuBtnPressed);
  hud->LoadedFirstScene();
  hud->LoadedNextLevel();
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(firstScene, 1);
  EXPECT_EQ(nextLevel, 1);
}
