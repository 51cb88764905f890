/*
 * Calls the Vesperine recorder from a set of test buttons and from a goal trigger, and holds a
 * parser for saved name indexes and two per-frame followers. Both drivers address recordings by
 * name but replays by the id that loadReplay returned, so a replay has to be loaded before it can
 * be started. They look the recorder up anew on every call and skip the work when there is none.
 */
#include "replay/ReplayTools.h"

#include <charconv>
#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "replay/Vesperine.h"

NG_COMPONENT(ButtonTest) {
  t.field("targets", &ButtonTest::targets);
  t.op("startRecording", &ButtonTest::startRecording);
  t.op("stopRecording", &ButtonTest::stopRecording);
  t.op("loadReplaying", &ButtonTest::loadReplaying);
  t.op("startReplaying", &ButtonTest::startReplaying);
  t.op("pauseReplaying", &ButtonTest::pauseReplaying);
  t.op("stopReplaying", &ButtonTest::stopReplaying);
  t.op("resumeReplaying", &ButtonTest::resumeReplaying);
  t.op("saveRecording", &ButtonTest::saveRecording);
}
NG_COMPONENT(GoalController) {
  t.field("targets", &GoalController::targets);
  t.field("isRecording", &GoalController::isRecording);
  t.field("uniqueID", &GoalController::uniqueID);
  t.field("saveName", &GoalController::saveName);
}
NG_COMPONENT(OpponentsNameScript) {}
NG_COMPONENT(ReplayTrigger) {
  t.field("myTag", &ReplayTrigger::myTag);
  t.field("platformReference", &ReplayTrigger::platformReference);
  t.field("parentName", &ReplayTrigger::parentName);
  t.field("myMaterial", &ReplayTrigger::myMaterial);
  t.field("playerCarMaterials", &ReplayTrigger::playerCarMaterials);
  t.field("oppMaterials", &ReplayTrigger::oppMaterials);
  t.field("crashedFlag", &ReplayTrigger::crashedFlag);
  t.field("actualOpponentNumber", &ReplayTrigger::actualOpponentNumber);
  t.field("collisionFlag", &ReplayTrigger::collisionFlag);
  t.field("alphaValue", &ReplayTrigger::alphaValue);
  t.field("duration", &ReplayTrigger::duration);
  t.field("transparentMaterial", &ReplayTrigger::transparentMaterial);
  t.field("ALPHA_VALUE", &ReplayTrigger::ALPHA_VALUE);
}
NG_COMPONENT(ReplayBodyCollision) {
  t.field("myTag", &ReplayBodyCollision::myTag);
  t.field("triggerFlag", &ReplayBodyCollision::triggerFlag);
  t.field("platformReference", &ReplayBodyCollision::platformReference);
  t.field("crashedFlag", &ReplayBodyCollision::crashedFlag);
}
NG_COMPONENT(FollowTarget) { t.field("target", &FollowTarget::target); }
NG_COMPONENT(FollowToGameObj) {
  t.field("target", &FollowToGameObj::target);
  t.field("adjustPos", &FollowToGameObj::adjustPos);
}

// ---------------------------------------------------------------- Test buttons

namespace {
// Recording, loading and saving share this one name, so the buttons work on the same recording in
// turn.
const char* const kTestName = "test";

void logNow(const char* what) { ng::log(what + fmt::format("{}", ng::Time::realtimeSinceStartup())); }

// Resolves the handles at the moment of the call, keeping their order and dropping objects that
// are gone. The result holds bare pointers, so it is built afresh for each recording and not
// stored.
std::vector<Ghostable*> live(const std::vector<ng::Handle<Ghostable>>& targets) {
  std::vector<Ghostable*> out;
  for (const auto& h : targets)
    if (Ghostable* g = h.get()) out.push_back(g);
  return out;
}
}  // namespace

void ButtonTest::onFirstFrame() {
  if (Vesperine* v = Vesperine::instance.get()) {
    v->OnSaved.add(this, &ButtonTest::Vesperine_instance_OnSaved);
    // Set only when a recorder was there to subscribe to, so onDestroy knows whether it has a
    // handler to remove.
    subscribed_ = true;
  }
}

void ButtonTest::onDestroy() {
  if (subscribed_)
    if (Vesperine* v = Vesperine::instance.get()) v->OnSaved.removeOwner(this);
  if (instance.get() == this) instance.reset();
}

void ButtonTest::Vesperine_instance_OnSaved(const std::string& name) { ng::log(name + " is saved"); }

void ButtonTest::startRecording() {
  logNow("Rec Started : ");
  if (Vesperine* v = Vesperine::instance.get()) v->startRecording(live(targets), kTestName);
  // Logged even without a recorder: the pair of lines times the call and does not show that it
  // succeeded.
  logNow("Rec Started Finished : ");
}

void ButtonTest::stopRecording() {
  logNow("Rec Stopped : ");
  if (Vesperine* v = Vesperine::instance.get()) v->stopRecording(kTestName);
  logNow("Rec Stopped Finished : ");
}

void ButtonTest::loadReplaying() {
  logNow("Replay Loading Started : ");
  // The start, pause, stop and resume buttons act on this id. Loading again overwrites it, and
  // from then on they reach only the newer replay.
  if (Vesperine* v = Vesperine::instance.get()) uniq = v->loadReplay(kTestName);
  logNow("Replay Loading Finished : ");
}

void ButtonTest::startReplaying() {
  logNow("Replay Replaying Started : ");
  if (Vesperine* v = Vesperine::instance.get()) v->startReplaying(uniq);
  logNow("Replay Replaying Finished : ");
}

void ButtonTest::pauseReplaying() {
  logNow("Replay Pause Started : ");
  if (Vesperine* v = Vesperine::instance.get()) v->pauseReplaying(uniq);
  logNow("Replay Pause Finished : ");
}

void ButtonTest::stopReplaying() {
  logNow("Replay Stop Started : ");
  if (Vesperine* v = Vesperine::instance.get()) v->stopReplaying(uniq);
  logNow("Replay Stop Finished : ");
}

void ButtonTest::resumeReplaying() {
  logNow("Replay Resume Started : ");
  if (Vesperine* v = Vesperine::instance.get()) v->resumeReplaying(uniq);
  logNow("Replay Resume Finished : ");
}

void ButtonTest::saveRecording() {
  // No times are logged here; the log line comes from Vesperine_instance_OnSaved when the recorder
  // raises OnSaved.
  if (Vesperine* v = Vesperine::instance.get()) v->saveRecordingFromCache(kTestName, false, kTestName);
}

// ---------------------------------------------------------------- Lap ghosts

void GoalController::onTriggerEnter(ng::Collider& other) {
  if (!other.compareTag("Car")) return;
  // Leaving before isRecording changes means that a pass without a recorder does not count as the
  // first one.
  Vesperine* v = Vesperine::instance.get();
  if (!v) return;
  // The first pass has no finished lap behind it, so it only starts recording. The flag stays set,
  // and every later pass takes the path below.
  if (!isRecording) {
    v->startRecording(live(targets), saveName);
    isRecording = true;
    return;
  }
  // The lap just ridden is not what comes back: the replay is whatever file is saved under the name.
  v->stopRecording(saveName);
  uniqueID = v->loadReplay(saveName);
  // An empty id means there is nothing to play; the next lap is recorded all the same.
  if (!uniqueID.empty()) {
    v->startReplaying(uniqueID);
    uniqueID.clear();
  }
  v->startRecording(live(targets), saveName);
}

// ---------------------------------------------------------------- Opponent names

// 164 entries, 160 names: a few come twice.
const std::vector<std::string> OpponentsNameScript::opponentNames = {
    "Aldric", "Brenna", "Caspian", "Dorian", "Elowen", "Fenwick", "Galen", "Harlow", "Isolde", "Jasper",
    "Kestrel", "Lorcan", "Maren", "Nolan", "Orla", "Perrin", "Quill", "Rowan", "Soren", "Talia", "Ulric",
    "Vesna", "Wren", "Xander", "Yara", "Zephyr", "Adair", "Bexley", "Cormac", "Darcy", "Emrys", "Finnian",
    "Greer", "Hollis", "Ingrid", "Juno", "Keelan", "Linnea", "Magnus", "Nerys", "Oswin", "Pippa", "Rafferty",
    "Saoirse", "Tamsin", "Ulla", "Vaughn", "Willa", "Yorick", "Zelda", "Ansel", "Briony", "Cillian",
    "Delphine", "Ewan", "Flora", "Gideon", "Hazel", "Idris", "Jolene", "Kieran", "Lyra", "Milo", "Niamh",
    "Odette", "Piers", "Al Vane", "Bo Hart", "Cy Marsh", "Di Lark", "Ed Frost", "Flo Reed", "Gus Pike",
    "Hal Stone", "Ivy Cole", "Jo Wilde", "Kit Moss", "Lou Grey", "Max Holt", "Ned Birch", "Rhiannon", "Silas",
    "Thea", "Ursula", "Vivian", "Wilder", "Yvette", "Zora", "Alistair", "Bronwen", "Calder", "Dagny",
    "Everett", "Fiora", "Gwendal", "Hector", "Imogen", "Jareth", "Kaia", "Leander", "Mirela", "Nestor",
    "Ophira", "Prosper", "Romilly", "Severin", "Tobiah", "Valen", "Winslow", "Ysolde", "Zarek", "Arlo",
    "Beatrix", "Conrad", "Danika", "Esmond", "Freya", "Griffin", "Honora", "Ivor", "Josefa", "Kasimir",
    "Lucian", "Marisol", "Nico", "Oriel", "Petra", "Ronan", "Sabine", "Tiberius", "Vanya", "Warrick",
    "Zinnia", "Anouk", "Bastian", "Cosima", "Desmond", "Eira", "Fabian", "Gisela", "Hamish", "Ilse", "Jovan",
    "Kirsi", "Leif", "Mireille", "Oz Fenn", "Pam Ash", "Rex Dune", "Sal Brook", "Tad Wolfe", "Val Crane",
    "Wes Kade", "Zed Lowe", "Ada Quinn", "Ben Voss", "Cal Rook", "Dot Hale", "Eli Sands", "Fay Ward", "Rowan",
    "Juno", "Milo", "Freya",
};

// Keeps the saved order and any duplicates. With the 164 names above, "3;;x;200;7" gives 3 and 7:
// the empty part and "x" are no numbers, and 200 is past the last index, 163.
std::vector<int> OpponentsNameScript::getSelectedOpponentsIndexes() {
  const std::string saved = ng::Prefs::getString("SelectedOpponentNameIndexes");
  std::vector<int> out;
  size_t from = 0;
  // The last part has no ";" after it, so its end is the string's length and the next start lies
  // one past that, which ends the loop. For "3;7" the starts are 0, 2 and 4, and 4 exceeds the
  // length 3.
  while (from <= saved.size()) {
    size_t to = saved.find(';', from);
    if (to == std::string::npos) to = saved.size();
    const std::string_view part(saved.data() + from, to - from);
    int index = -1;
    // from_chars stops at the first character that does not fit, so the test of end rejects "3a",
    // and ec reports a number too large for int. A leading blank or plus sign fails as well.
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
    if (!part.empty() && ec == std::errc() && end == part.data() + part.size() && index >= 0 &&
        index < static_cast<int>(opponentNames.size()))
      out.push_back(index);
    from = to + 1;
  }
  return out;
}

// ---------------------------------------------------------------- Followers

void FollowTarget::onFrame() {
  ng::Transform* t = target.get();
  if (!t) return;
  // Local values are copied as they stand, so the two objects coincide in the world only if their
  // parents are placed alike. Scale is left alone.
  transform().setLocalPosition(t->localPosition());
  transform().setLocalEulerAngles(t->localEulerAngles());
}

void FollowToGameObj::onFirstFrame() {
  // Overrides the x set in the scene; the y from the scene still counts.
  adjustPos.x = -5;
  rectTransform = getComponent<ng::RectTransform>();
  // Looked up once: a camera that becomes the main one later is not picked up.
  mainCamera = ng::Camera::main();
}

void FollowToGameObj::onFrame() {
  ng::Transform* t = target.get();
  if (!t) return;
  const ng::Vec3 p = t->position();
  // The lift grows with the target's own vertical scale: at height 1 with scale 2 the point lies
  // at 1.8.
  splHeightPos = {p.x, p.y + 0.4f * t->localScale().y, p.z};
  // Without a camera, pos keeps its last value and the label holds to that point.
  if (ng::Camera* cam = mainCamera.get()) pos = cam->worldToScreenPoint(splHeightPos);
  ng::RectTransform* rt = rectTransform.get();
  // The scale is a divisor below, so a canvas that has none yet is skipped for this frame.
  if (!rt || rt->canvasScale() <= 0) return;
  // Window pixels to the label's own offset: move it by what its pivot still lacks, in canvas units
  // (the rectangle is the one laid out last, with the offset of then).
  const ng::Rect& r = rt->screenRect();
  const ng::Vec2 pivotAt{r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y};
  const ng::Vec2 want{pos.x + adjustPos.x, pos.y + adjustPos.y};
  const float s = rt->canvasScale();
  const ng::Vec3 lp = transform().localPosition();
  // Adds only the remaining error, so a label already in place does not move. With the target at
  // pixel x 245 and adjustPos.x -5, want.x is 240; a pivot at 140 and a canvas scale of 2 add (240
  // - 140) / 2 = 50 to the local x.
  transform().setLocalPosition({lp.x + (want.x - pivotAt.x) / s, lp.y + (want.y - pivotAt.y) / s, 0});
}
