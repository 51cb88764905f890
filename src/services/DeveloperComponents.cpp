/*
 * Registers the developer components with the engine, exposing their data fields and the
 * operations that can be called by name, and gives behaviour to those that have any. Each
 * component works alone on its own object and engine state, except that Testing reaches the
 * player's bike through its shared instance. Fps, TestDash and TestTime start a routine on their
 * first frame and do their timed work there, while the others act directly in frame, interface or
 * trigger callbacks. Missing texts, cameras or players are skipped, so a half-wired scene still
 * runs.
 */
#include "services/DeveloperComponents.h"

#include <cmath>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/devgui/devgui.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"
#include "rider/BikeController.h"

NG_COMPONENT(Fps) {
  t.field("fpsText", &Fps::fpsText);
  t.field("label", &Fps::label);
}
NG_COMPONENT(TestDash) {
  t.field("player", &TestDash::player);
  t.field("finishFlag", &TestDash::finishFlag);
}
NG_COMPONENT(TestTime) { t.field("endTime", &TestTime::endTime); }
NG_COMPONENT(ScreenToWorldPointExample) {
  t.field("cam", &ScreenToWorldPointExample::cam);
  t.field("target", &ScreenToWorldPointExample::target);
}
NG_COMPONENT(UpperCaseSentence) {
  t.field("Sentence", &UpperCaseSentence::Sentence);
  t.field("updatedSentence", &UpperCaseSentence::updatedSentence);
  t.field("finalString", &UpperCaseSentence::finalString);
}
NG_COMPONENT(Testing) {
  t.field("coinPrefab", &Testing::coinPrefab);
  t.field("count", &Testing::count);
}
NG_COMPONENT(Highlight_Lane) { t.field("cube", &Highlight_Lane::cube); }
NG_COMPONENT(NewBehaviourScript) { t.field("ChildAge", &NewBehaviourScript::ChildAge); }
NG_COMPONENT(NewBehaviourScriptOverridable) { t.field("ChildAge", &NewBehaviourScriptOverridable::ChildAge); }
NG_COMPONENT(temp) {
  t.field("lbl", &temp::lbl);
  t.op("scaleTarget", &temp::scaleTarget);
}
NG_COMPONENT(Test) {
  t.op("MainScene", &Test::MainScene);
  t.op("Scene2", &Test::Scene2);
}
NG_COMPONENT(UITExtScript) {
  t.field("textField", &UITExtScript::textField);
  t.field("score", &UITExtScript::score);
}
NG_COMPONENT(LevelEditor) {
  t.field("levelNumber", &LevelEditor::levelNumber);
  t.field("levelLock", &LevelEditor::levelLock);
  t.field("stars", &LevelEditor::stars);
}
NG_COMPONENT(RectangleUI) {}
NG_COMPONENT(LevelBarScript) {}
NG_COMPONENT(TestAnalytics) {}
NG_COMPONENT(TestGameWinLoss) {
  t.field("gameWin", &TestGameWinLoss::gameWin);
  t.field("gamelost", &TestGameWinLoss::gamelost);
}
NG_COMPONENT(OfflinePopUpButtons) {
  t.field("backGround", &OfflinePopUpButtons::backGround);
  t.field("collectButton", &OfflinePopUpButtons::collectButton);
  t.field("collect2x", &OfflinePopUpButtons::collect2x);
}
NG_COMPONENT(ScriptableObjectExample) { t.field("spawnPoints", &ScriptableObjectExample::spawnPoints); }

// ---- Fps

void Fps::onWake() {
  // A second readout removes its whole object, so returning to a scene that contains one does not
  // leave two. The first one is kept across loads.
  if (Fps* first = instance.get(); first && first != this) {
    ng::destroy(&object());
    return;
  }
  instance = ng::Handle<Fps>(this);
  ng::keepAcrossLoads(&object());
}

void Fps::onFirstFrame() { startRoutine(readout()); }

std::string Fps::rateLabel(float framesPerSecond) {
  // With the default rounding mode 59.6 gives "FPS :60", and 60.5 also gives "FPS :60" because 60
  // is the even neighbour.
  return "FPS :" + std::to_string(static_cast<long long>(std::nearbyint(framesPerSecond)));
}

void Fps::showLabel() {
  if (ng::Text* t = fpsText.get()) t->text = label;
}

// Runs for as long as the component lives. Any time scale other than exactly 1, slow motion
// included, is shown as "Pause".
ng::Routine Fps::readout() {
  // The immediate-mode interface draws over everything in this engine, so its depth needs no setting.
  for (;;) {
    if (ng::Time::timeScale() != 1.0f) {
      label = "Pause";
      showLabel();
      co_await ng::wait::seconds(0.5f);
    } else {
      co_await ng::wait::seconds(0.1f);
      const float dt = ng::Time::deltaTime();
      // Samples the length of a single frame, not an average: 0.02 s gives 50. A zero frame time
      // shows 0 instead of dividing by it.
      count = dt > 0 ? 1.0f / dt : 0.0f;
      label = rateLabel(count);
      showLabel();
      co_await ng::wait::seconds(0.5f);
    }
  }
}

// ---- TestDash

void TestDash::onFirstFrame() { startRoutine(dash()); }

ng::Routine TestDash::dash() {
  const float start = ng::Time::time();
  ng::SceneObject* p = player.get();
  // The target is read once, so a player who moves during the dash is not followed. Without a
  // player the target is the object's own position and it stays put.
  const ng::Vec3 to = p ? p->transform().position() : transform().position();
  while (ng::Time::time() - start < 2.0f) {
    // Covers a share of the remaining distance per frame, so the motion slows near the target. At
    // 50 frames a second the share is 0.028, which leaves about 6% of the way after two seconds.
    transform().setPosition(ng::lerp(transform().position(), to, ng::Time::deltaTime() * 1.4f));
    transform().setEulerAngles({0, 0, -30});
    co_await ng::wait::frame();
  }
  finishFlag = true;
  // The player is looked up again because it may have been destroyed while the routine was waiting
  // between frames.
  if (ng::SceneObject* q = player.get()) {
    for (ng::Transform* t : q->getComponentsInChildren<ng::Transform>(true))
      if (t->object().name() == "pCylinder6" && !t->getComponent<ng::Rigidbody>()) t->object().addComponent<ng::Rigidbody>();
  }
}

// Idle until the dash sets finishFlag. From then on the impulse is repeated every frame, so the
// push adds up and grows with the frame rate.
void TestDash::onFrame() {
  if (!finishFlag) return;
  if (ng::SceneObject* p = player.get())
    if (ng::Rigidbody* rb = p->getComponent<ng::Rigidbody>()) rb->addForce({5, 1, 5}, ng::ForceMode::Impulse);
}

// ---- TestTime

void TestTime::onFirstFrame() { startRoutine(move()); }

ng::Routine TestTime::move() {
  float elapsed = 0;
  // Elapsed time is tested before each step, so the last step may overshoot by up to one frame.
  // The default 1.5 s at 5 units a second moves about 7.5 units, and an endTime of zero or less
  // moves nothing.
  while (elapsed < endTime) {
    const float dt = ng::Time::deltaTime();
    transform().translate({0, 0, 5 * dt});
    elapsed += dt;
    co_await ng::wait::frame();
  }
}

// ---- ScreenToWorldPointExample

void ScreenToWorldPointExample::onWake() { cam = ng::Camera::main(); }

void ScreenToWorldPointExample::onGui() {
  ng::Camera* c = cam.get();
  if (!c) return;
  const ng::Vec2 mouse = ng::Input::mousePosition();
  // Flips the vertical axis: with a height of 1080, a mouse y of 100 becomes 980. Both the mouse
  // label and the world position use the flipped value, and the near plane supplies the depth.
  const ng::Vec2 point{mouse.x, static_cast<float>(c->pixelHeight()) - mouse.y};
  const ng::Vec3 world = c->screenToWorldPoint({point.x, point.y, c->nearClipPlane});
  ng::devgui::box(ng::Rect(20, 20, 250, 120));
  ng::devgui::label(ng::Rect(30, 30, 230, 25),
                    "Screen Pixels : " + std::to_string(c->pixelWidth()) + " : " + std::to_string(c->pixelHeight()));
  ng::devgui::label(ng::Rect(30, 60, 230, 25), fmt::format("Mouse Position : ({:.1f}, {:.1f})", point.x, point.y));
  ng::devgui::label(ng::Rect(30, 90, 230, 25),
                    fmt::format("World Position : ({:.3f}, {:.3f}, {:.3f})", world.x, world.y, world.z));
}

// ---- UpperCaseSentence

void UpperCaseSentence::onFirstFrame() {
  Sentence = "hello world";
  ng::log(FirstLetterUpperCaseSentence(Sentence));
  // finalString grows with every call, so it is emptied here to keep a later sentence from being
  // appended to this one. The logged text was "Hello World " with a trailing space.
  finalString.clear();
}

// Cuts at single spaces and adds one space after every word. Two spaces in a row produce an empty
// word that passes through unchanged, so the spacing survives.
std::string UpperCaseSentence::FirstLetterUpperCaseSentence(const std::string& wholeWord) {
  size_t at = 0;
  for (;;) {
    const size_t space = wholeWord.find(' ', at);
    updatedSentence = FirstLetterCapital(wholeWord.substr(at, space == std::string::npos ? std::string::npos : space - at));
    finalString += updatedSentence + " ";
    if (space == std::string::npos) break;
    at = space + 1;
  }
  return finalString;
}

std::string UpperCaseSentence::FirstLetterCapital(const std::string& name) {
  if (name.empty()) return name;
  const char first = name[0];
  const bool vowel = first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
  // Two-letter words starting with a lower-case vowel keep their case, such as "of" or "in", while
  // "to" becomes "To" and the single letter "a" becomes "A".
  if (name.size() == 2 && vowel) return name;
  std::string out = name;
  if (first >= 'a' && first <= 'z') out[0] = static_cast<char>(first - 'a' + 'A');
  return out;
}

// ---- Testing

void Testing::onFrame() {
  if (ng::Input::getKeyDown("c")) {
    BikeController* bike = BikeController::instance.get();
    ng::SceneObject* wheel = bike ? bike->rearWheel.get() : nullptr;
    if (coinPrefab && wheel) {
      ng::Quat rotation = ng::Quat::identity();
      // The template's rotation is used only when it is an array of exactly three Euler angles,
      // which must be numbers. Otherwise the coin spawns unrotated.
      if (coinPrefab->root.contains("rotation")) {
        const auto& r = coinPrefab->root["rotation"];
        if (r.is_array() && r.size() == 3) rotation = ng::Quat::euler({r[0].get<float>(), r[1].get<float>(), r[2].get<float>()});
      }
      ng::instantiate(coinPrefab, wheel->transform().position(), rotation);
    }
    // Counts key presses, including those where no prefab or rear wheel was available.
    ++count;
  }
  ng::log("coins " + std::to_string(count));
}

// ---- Highlight_Lane

void Highlight_Lane::onTriggerStay(ng::Collider& other) {
  // Works on stay rather than entry because the shared flag may still be taken when the cube
  // arrives. If the cube touches lane B before leaving lane A, B lights on its next stay call
  // after A's exit has freed the flag.
  if (!other.compareTag("PlayerCube") || !only_Once_Time) return;
  only_Once_Time = false;
  if (ng::MeshRenderer* r = getComponent<ng::MeshRenderer>()) r->setEnabled(true);
  ng::log("My Color Change");
}

void Highlight_Lane::onTriggerExit(ng::Collider& other) {
  if (!other.compareTag("PlayerCube") || only_Once_Time) return;
  only_Once_Time = true;
  if (ng::MeshRenderer* r = getComponent<ng::MeshRenderer>()) r->setEnabled(false);
}

// ---- temp, Test, UITExtScript

void temp::onFirstFrame() {
  // Replaces any label set in the scene with the text on this same object.
  lbl = getComponent<ng::Text>();
  if (ng::Text* t = lbl.get()) t->text = ng::engine().activeScene().name;
}

void Test::MainScene() { ng::engine().loadScene("Main"); }
void Test::Scene2() { ng::engine().loadScene("Test"); }

void UITExtScript::onFrame() {
  score += 0.5f;
  if (ng::Text* t = textField.get()) {
    // The stream prints 0.5, 1, 1.5 without padding, where std::to_string would give 0.500000. The
    // score rises per frame, not per second.
    std::ostringstream s;
    s << score;
    t->text = s.str();
  }
}
