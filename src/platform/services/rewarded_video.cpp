/*
 * Simulates a rewarded video: initialize(), then load(), then show() once loaded, and close() to
 * end it. Flags track the stage and turn away calls made out of order. Events are posted to the
 * queue, so listeners run from endFrame() in a later frame, never inside the call that caused
 * them. While the overlay is up, endFrame() also counts down, and reaching zero earns the reward
 * without waiting for the close.
 */
#include "platform/services/rewarded_video.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace ng {

namespace {
AdFill g_fillDefault = AdFill::Fill;

[[maybe_unused]] const bool kFactory = systems::registerFactory(
    "rewarded-video",
    [](Engine&, const EngineOptions&) { return std::unique_ptr<System>(new RewardedVideo(g_fillDefault)); }, 520);

RectTransform* rect(SceneObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
  RectTransform* r = o->addComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return r;
}

SceneObject* child(SceneObject* parent, const char* name) {
  SceneObject* o = SceneObject::create(name);
  o->transform().setParent(&parent->transform(), false);
  return o;
}

Text* label(SceneObject* o, const std::string& s, int size, Color c) {
  Text* t = o->addComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
  t->wrap = false;
  t->color = c;
  // Keeps the text from catching pointer hits, so a click on the word "Close" reaches the button
  // beneath it.
  t->raycastTarget = false;
  return t;
}
}  // namespace

RewardedVideo::RewardedVideo(AdFill fill) : fill_(fill) {}
RewardedVideo::~RewardedVideo() = default;

RewardedVideo* RewardedVideo::current() {
  Engine* e = currentEngine();
  return e ? e->system<RewardedVideo>() : nullptr;
}
void RewardedVideo::setFillByDefault(AdFill fill) { g_fillDefault = fill; }
AdFill RewardedVideo::fillByDefault() { return g_fillDefault; }

std::optional<AdFill> RewardedVideo::parseFill(std::string_view text) {
  if (text == "fill") return AdFill::Fill;
  if (text == "fail") return AdFill::Fail;
  if (text == "never") return AdFill::Never;
  return std::nullopt;
}

const char* RewardedVideo::fillName(AdFill fill) {
  switch (fill) {
    case AdFill::Fill: return "fill";
    case AdFill::Fail: return "fail";
    case AdFill::Never: return "never";
  }
  return "fill";
}

void RewardedVideo::post(std::function<void()> fn) { queue_.post(std::move(fn)); }

void RewardedVideo::initialize(const std::string& appId) {
  appId_ = appId;
  initialized_ = true;
}

void RewardedVideo::load(const std::string& unitId) {
  // Counted before the test below, so requests that are turned away are included.
  ++loadRequests_;
  // One video at a time: a loaded one has to be shown before another can be requested. A call
  // turned away here raises no event.
  if (!initialized_ || loaded_ || loading_ || showing_) return;
  unitId_ = unitId;
  loading_ = true;
  switch (fill_) {
    case AdFill::Fill:
      post([this] {
        // The flags change before the event is raised, so a listener can call show() straight from
        // it. In the failing case below, a listener can likewise call load() again.
        loading_ = false;
        loaded_ = true;
        loaded.raise();
      });
      break;
    case AdFill::Fail:
      post([this] {
        loading_ = false;
        failedToLoad.raise(std::string("No fill"));
      });
      break;
    // With loading_ left set, later calls to load() are turned away as well.
    case AdFill::Never:
      // The request stays open: no answer ever comes.
      break;
  }
}

void RewardedVideo::show() {
  if (!loaded_ || showing_) return;
  // Each load pays for one showing; the next show() needs a new load().
  loaded_ = false;
  showing_ = true;
  earned_ = false;
  secondsLeft_ = kCountdownSeconds;
  buildOverlay();
  post([this] {
    opened.raise();
    started.raise();
  });
}

void RewardedVideo::close() {
  if (!showing_) return;
  // Stops the countdown in endFrame(), so closing before zero earns nothing. A reward already
  // earned was queued earlier and is raised before closed, as are opened and started.
  showing_ = false;
  dropOverlay();
  post([this] { closed.raise(); });
}

SceneObject* RewardedVideo::overlay() const { return overlay_.get(); }

void RewardedVideo::endFrame() {
  if (showing_ && !earned_) {
    // Unscaled time keeps the countdown running while the game's own time is slowed or stopped.
    secondsLeft_ -= Time::unscaledDeltaTime();
    if (secondsLeft_ <= 0.0f) {
      secondsLeft_ = 0.0f;
      earned_ = true;
      post([this] { rewarded.raise(AdReward{1.0, "skip"}); });
    }
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; zero is never shown, as the text
    // changes once the reward is earned. The label may be gone if the overlay was destroyed from
    // elsewhere.
    if (Text* t = countdownText_.get())
      t->setText(earned_ ? "Reward earned: close the video" : "Reward in " + std::to_string(int(std::ceil(secondsLeft_))));
  }
  // Runs on every frame, overlay or not, since answers to load() and the closed event arrive
  // without one. A reward posted just above waits for the next frame.
  queue_.runDue();
}

void RewardedVideo::buildOverlay() {
  dropOverlay();
  SceneObject* root = SceneObject::create("RewardedVideoOverlay");
  // A scene change during the video must not take the overlay away, as showing_ would stay set
  // with no button left to close it.
  keepAcrossLoads(root);
  Canvas* canvas = root->addComponent<Canvas>();
  canvas->sortingOrder = 1000;
  root->addComponent<RectTransform>();
  SceneObject* bg = child(root, "Screen");
  // Anchors in opposite corners with zero size stretch the shade over the whole canvas. The title
  // and countdown have both anchors at the centre, so their sizes are fixed.
  rect(bg, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  UiImage* shade = bg->addComponent<UiImage>();
  shade->color = Color(0.05f, 0.06f, 0.1f, 0.96f);
  SceneObject* title = child(root, "Title");
  rect(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 90});
  label(title, "Rewarded video", 64, Color(1.0f, 0.85f, 0.3f));
  SceneObject* count = child(root, "Countdown");
  rect(count, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {900, 70});
  countdownText_ = label(count, "Reward in 5", 44, Color(1, 1, 1));
  SceneObject* closeButton = child(root, "CloseButton");
  rect(closeButton, {1, 1}, {1, 1}, {-80, -60}, {120, 70});
  UiImage* img = closeButton->addComponent<UiImage>();
  img->color = Color(0.75f, 0.2f, 0.2f);
  Button* button = closeButton->addComponent<Button>();
  button->clicked.add([this] { close(); });
  SceneObject* closeLabel = child(closeButton, "Label");
  rect(closeLabel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  label(closeLabel, "Close", 32, Color(1, 1, 1));
  overlay_ = root;
}

void RewardedVideo::dropOverlay() {
  // The handle is empty before the first show. Both handles are cleared so that endFrame() cannot
  // write to a label on its way out.
  if (SceneObject* o = overlay_.get()) destroy(o);
  overlay_.reset();
  countdownText_.reset();
}

}  // namespace ng
