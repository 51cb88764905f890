/*
 * Turns SDL events into per-frame readings of keys, buttons, axes and touches. Each frame needs
 * beginFrame first, then handleEvent for that frame's events, then updateAxes; clearing after the
 * events would wipe the presses they recorded. Key events pass through setKey, while mouse and
 * finger events update one shared touch list, so a held left button reads as a finger. Axis and
 * button getters look names up in fixed sets and report unknown ones through a shared logger.
 */
#include "platform/input/input_state.h"

#include <cmath>
#include <mutex>
#include <set>

#include "platform/core/log.h"

namespace ng {

namespace {

// Every named button, in one place: the keys and mouse buttons that drive it.
struct ButtonBinding {
  const char* name;
  // A slot without a key holds KeyCode::None, which the key getters read as not pressed.
  KeyCode keys[2];
  int mouseButton;  // -1: none
};
const ButtonBinding kButtons[] = {
    {"Fire1", {KeyCode::LeftControl, KeyCode::None}, 0},
    {"Fire2", {KeyCode::LeftAlt, KeyCode::None}, 1},
    {"Fire3", {KeyCode::LeftShift, KeyCode::None}, 2},
    {"Jump", {KeyCode::Space, KeyCode::None}, -1},
    {"Submit", {KeyCode::Return, KeyCode::None}, -1},
    {"Cancel", {KeyCode::Escape, KeyCode::None}, -1},
};

// Matches the exact, case-sensitive name. The result points into the static table, so it stays
// valid; null means an unknown name.
const ButtonBinding* findButton(const std::string& name) {
  for (const ButtonBinding& b : kButtons)
    if (name == b.name) return &b;
  return nullptr;
}

// Logs an unknown axis or button name once per name, so a per-frame query does not flood the log.
void reportUnknown(const char* call, const std::string& name) {
  // Static, so the names already reported are shared by all InputState objects; the mutex guards
  // the set and the log call.
  static std::mutex m;
  static std::set<std::string> seen;
  std::lock_guard<std::mutex> lock(m);
  // The call is part of the key, so one bad name logs once for getAxis and once more for
  // getAxisRaw.
  if (seen.insert(std::string(call) + name).second) logf("Input::{}(\"{}\"): no such name", call, name);
}

// SDL numbers the middle button before the right one, while the getters use 1 for right and 2 for
// middle. Other buttons give -1, which handleEvent drops.
int sdlMouseIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
  }
  return -1;
}

// Moves a smoothed key axis one frame toward its raw target.
float smoothAxis(float value, float target, float dt) {
  // Reversing direction starts from zero rather than sliding through it.
  if (target != 0.0f && value != 0.0f && (target > 0.0f) != (value > 0.0f)) value = 0.0f;
  // No key held: the value falls back to zero and stops there. At dt 0.1 the step is 0.3, so 0.5
  // becomes 0.2 and then 0; without the check it would swing past to -0.1.
  if (target == 0.0f) {
    float step = InputState::kGravity * dt;
    return std::fabs(value) <= step ? 0.0f : value - std::copysign(step, value);
  }
  // Toward a held key, with dt 0.1, the value runs 0, 0.3, 0.6, 0.9 and then exactly 1, since the
  // last gap is smaller than a step.
  float step = InputState::kSensitivity * dt;
  if (std::fabs(target - value) <= step) return target;
  return value + std::copysign(step, target - value);
}

}  // namespace

// Clears only what belongs to one frame; held keys, held buttons and the pointer position carry
// over.
void InputState::beginFrame() {
  downs_.fill(false);
  ups_.fill(false);
  anyDown_ = false;
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  mouseDX_ = mouseDY_ = 0;
  wheelX_ = wheelY_ = 0;
  text_.clear();
  // An ended touch stays in the list until the next frame starts, so that its Ended phase can be
  // read for one frame.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

// Drops held input without reporting releases: ups_ stays clear and touches vanish with no Ended
// phase. A key still physically down reads as up until a fresh press, because handleEvent ignores
// repeats.
void InputState::reset() {
  held_.fill(false);
  anyHeld_ = 0;
  mouseHeld_.fill(false);
  horizontal_ = vertical_ = 0;
  touches_.clear();
  beginFrame();
}

// Changes state only on a real transition, which keeps anyHeld_ equal to the number of true
// entries in held_. A press and release within one frame sets both downs_ and ups_, so a quick tap
// is not lost.
void InputState::setKey(KeyCode k, bool down) {
  if (k == KeyCode::None) return;
  size_t i = size_t(k);
  if (down) {
    if (held_[i]) return;  // key repeat
    held_[i] = true;
    downs_[i] = true;
    anyDown_ = true;
    ++anyHeld_;
  } else {
    // A release with no recorded press, as after reset(), must not take anyHeld_ below zero.
    if (!held_[i]) return;
    held_[i] = false;
    ups_[i] = true;
    --anyHeld_;
  }
}

// Skips finished touches, so a finger that lifts and lands again in one frame gets a new entry.
// The pointer is into touches_ and is good only until the vector changes.
Touch* InputState::findTouch(int id) {
  for (Touch& t : touches_)
    if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

void InputState::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      setKey(keyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      text_ += e.text.text;
      break;
    case SDL_MOUSEMOTION: {
      // Mouse events that SDL makes from touches are dropped, since the finger events already
      // carry them.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      float nx = float(e.motion.x), ny = float(e.motion.y);
      // Adds up over all motion events of the frame, so it must run before mouseX_ and mouseY_
      // take the new position.
      mouseDX_ += nx - mouseX_;
      mouseDY_ += ny - mouseY_;
      Vec2 before = mousePosition();
      mouseX_ = nx;
      mouseY_ = ny;
      if (mouseHeld_[0])
        if (Touch* t = findTouch(kMouseFingerId)) {
          // A touch that began this frame keeps Began even if it also moved, so readers don't miss
          // its start.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
          t->deltaPosition += mousePosition() - before;
          t->position = mousePosition();
        }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = sdlMouseIndex(e.button.button);
      if (b < 0) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Taken before the touch is created or ended, so the touch uses the position of the click
      // itself.
      mouseX_ = float(e.button.x);
      mouseY_ = float(e.button.y);
      if (down && !mouseHeld_[b]) {
        mouseHeld_[b] = true;
        mouseDown_[b] = true;
        if (b == 0) touches_.push_back({kMouseFingerId, TouchPhase::Began, mousePosition(), {}});
      } else if (!down && mouseHeld_[b]) {
        mouseHeld_[b] = false;
        mouseUp_[b] = true;
        if (b == 0)
          if (Touch* t = findTouch(kMouseFingerId)) {
            t->deltaPosition += mousePosition() - t->position;
            t->position = mousePosition();
            t->phase = TouchPhase::Ended;
          }
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      wheelX_ += float(e.wheel.x);
      wheelY_ += float(e.wheel.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touches SDL makes from the mouse would double the mouse's own finger.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      int id = static_cast<int>(e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window. In a 1280 by 720 window, (0.25,
      // 0.25) is pixel (320, 180) from the top, which becomes (320, 540) with y up.
      Vec2 p = toScreen(e.tfinger.x * screenWidth_, e.tfinger.y * screenHeight_);
      Touch* t = findTouch(id);
      if (e.type == SDL_FINGERDOWN) {
        if (!t) touches_.push_back({id, TouchPhase::Began, p, {}});
      } else if (t) {
        t->deltaPosition += p - t->position;
        t->position = p;
        if (e.type == SDL_FINGERUP) t->phase = TouchPhase::Ended;
        else if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      }
      break;
    }
    default:
      break;
  }
}

// Needs this frame's events handled first, as the targets come from the keys held now.
void InputState::updateAxes(float dt) {
  bool known = true;
  horizontal_ = smoothAxis(horizontal_, axisTarget("Horizontal", known), dt);
  vertical_ = smoothAxis(vertical_, axisTarget("Vertical", known), dt);
}

// Opposite keys cancel to 0, and two keys for the same direction still count as 1. Mouse axes are
// not limited to -1..1: 25 pixels to the right read 2.5.
float InputState::axisTarget(const std::string& name, bool& known) const {
  known = true;
  if (name == "Horizontal")
    return float(held(KeyCode::Right) || held(KeyCode::D)) - float(held(KeyCode::Left) || held(KeyCode::A));
  if (name == "Vertical")
    return float(held(KeyCode::Up) || held(KeyCode::W)) - float(held(KeyCode::Down) || held(KeyCode::S));
  if (name == "Mouse X") return mouseDX_ * kMouseSensitivity;
  // Screen y grows downwards in SDL; the axis reads positive for upward movement.
  if (name == "Mouse Y") return -mouseDY_ * kMouseSensitivity;
  if (name == "Mouse ScrollWheel") return wheelY_ * kWheelStep;
  known = false;
  return 0.0f;
}

// The two key axes return the values stored by updateAxes; other names are computed on the spot.
float InputState::getAxis(const std::string& name) const {
  if (name == "Horizontal") return horizontal_;
  if (name == "Vertical") return vertical_;
  bool known = true;
  float v = axisTarget(name, known);
  if (!known) reportUnknown("getAxis", name);
  return v;
}

float InputState::getAxisRaw(const std::string& name) const {
  bool known = true;
  float v = axisTarget(name, known);
  if (!known) reportUnknown("getAxisRaw", name);
  return v;
}

bool InputState::getButton(const std::string& name) const {
  const ButtonBinding* b = findButton(name);
  if (!b) {
    reportUnknown("getButton", name);
    return false;
  }
  // Empty key slots and mouse button -1 read false in these getters, so the table needs no special
  // cases here.
  return held(b->keys[0]) || held(b->keys[1]) || getMouseButton(b->mouseButton);
}

bool InputState::getButtonDown(const std::string& name) const {
  const ButtonBinding* b = findButton(name);
  if (!b) {
    reportUnknown("getButtonDown", name);
    return false;
  }
  return getKeyDown(b->keys[0]) || getKeyDown(b->keys[1]) || getMouseButtonDown(b->mouseButton);
}

bool InputState::getButtonUp(const std::string& name) const {
  const ButtonBinding* b = findButton(name);
  if (!b) {
    reportUnknown("getButtonUp", name);
    return false;
  }
  return getKeyUp(b->keys[0]) || getKeyUp(b->keys[1]) || getMouseButtonUp(b->mouseButton);
}

// With multi-touch off, only the oldest touch still in the list is shown.
std::vector<Touch> InputState::visibleTouches() const {
  if (multiTouchEnabled || touches_.size() <= 1) return touches_;
  return {touches_.front()};
}

// Returns a copy. Indexes shift when an earlier touch is removed, so follow a finger by fingerId.
// A bad index gives a default Touch, whose phase is Began, so check touchCount() first.
Touch InputState::getTouch(int i) const {
  auto v = visibleTouches();
  if (i < 0 || i >= int(v.size())) {
    logf("Input::getTouch({}): only {} touches", i, v.size());
    return {};
  }
  return v[i];
}

}  // namespace ng
