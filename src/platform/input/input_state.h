#pragma once
// The engine's own input state, fed from SDL events (real or injected), advanced once per frame.
//
// Screen coordinates: readings (mousePosition, touches) are pixels with (0, 0) at the bottom-left of the
// window and y up. SDL events, the injection helpers and input scripts use SDL's pixels from the
// top-left; the state turns them over using the window height.
#include <SDL_events.h>

#include <array>
#include <string>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/math/math.h"

namespace ng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;       // y up from the bottom-left
  Vec2 deltaPosition;  // since the last frame
};

// The mouse stands in for one finger on the desktop: the left button held is a touch with this id.
inline constexpr int kMouseFingerId = -1;

class InputState {
 public:
  // Axis tuning shared by the keyboard axes.
  static constexpr float kGravity = 3.0f;
  static constexpr float kSensitivity = 3.0f;
  // "Mouse X"/"Mouse Y" per pixel of movement and "Mouse ScrollWheel" per wheel notch.
  static constexpr float kMouseSensitivity = 0.1f;
  static constexpr float kWheelStep = 0.1f;

  // Starts a frame: what was pressed or released last frame stops reading so.
  void beginFrame();
  void handleEvent(const SDL_Event& e);
  // Moves the smoothed axes by this frame's time (unscaled seconds).
  void updateAxes(float dt);
  void setScreenSize(int w, int h) {
    screenWidth_ = w;
    screenHeight_ = h;
  }
  int screenHeight() const { return screenHeight_; }
  // Forgets every key, button, touch and axis (focus loss, scene tests).
  void reset();

  bool getKey(KeyCode k) const { return held(k); }
  bool getKeyDown(KeyCode k) const { return k != KeyCode::None && downs_[size_t(k)]; }
  bool getKeyUp(KeyCode k) const { return k != KeyCode::None && ups_[size_t(k)]; }
  // Axes by name: "Horizontal", "Vertical" (smoothed keys), "Mouse X", "Mouse Y", "Mouse ScrollWheel".
  // Unknown names read 0 and log once.
  float getAxis(const std::string& name) const;
  float getAxisRaw(const std::string& name) const;
  // Buttons by name ("Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel"), from the table in the .cpp.
  bool getButton(const std::string& name) const;
  bool getButtonDown(const std::string& name) const;
  bool getButtonUp(const std::string& name) const;
  // 0 left, 1 right, 2 middle.
  bool getMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
  bool getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
  bool getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
  Vec2 mousePosition() const { return {mouseX_, float(screenHeight_) - mouseY_}; }
  // SDL's own convention (from the top-left), for the developer interface.
  Vec2 mousePositionTopLeft() const { return {mouseX_, mouseY_}; }
  Vec2 mouseScrollDelta() const { return {wheelX_, wheelY_}; }
  bool anyKey() const { return anyHeld_ > 0; }
  bool anyKeyDown() const { return anyDown_; }
  // Text typed this frame (UTF-8), for text fields.
  const std::string& inputString() const { return text_; }

  int touchCount() const { return static_cast<int>(visibleTouches().size()); }
  Touch getTouch(int i) const;
  bool multiTouchEnabled = true;

 private:
  bool held(KeyCode k) const { return k != KeyCode::None && held_[size_t(k)]; }
  std::vector<Touch> visibleTouches() const;
  void setKey(KeyCode k, bool down);
  float axisTarget(const std::string& name, bool& known) const;
  Vec2 toScreen(float x, float y) const { return {x, float(screenHeight_) - y}; }
  Touch* findTouch(int id);

  std::array<bool, size_t(KeyCode::Count)> held_{}, downs_{}, ups_{};
  int anyHeld_ = 0;
  bool anyDown_ = false;
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  float mouseX_ = 0, mouseY_ = 0;
  float mouseDX_ = 0, mouseDY_ = 0;
  float wheelX_ = 0, wheelY_ = 0;
  float horizontal_ = 0, vertical_ = 0;
  int screenHeight_ = 720;
  int screenWidth_ = 1280;
  std::string text_;
  std::vector<Touch> touches_;
};

}  // namespace ng
