#pragma once
// The input service: a system that, when input is read each frame, drains SDL's events (and any
// injected or scripted ones) into its own state. Game code reads it through the static calls.
//
//   if (Input::getKeyDown(KeyCode::Space)) jump();
//   float steer = Input::getAxis("Horizontal");
//
// Tests inject the same events: Input::injectKey(KeyCode::Up, true); engine.step();
// Injected events count from the next frame's input read, as real ones would.
#include <SDL_events.h>

#include <deque>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"

namespace ng {

class Input : public System {
 public:
  Input(Engine& engine, bool pollSdl);
  ~Input() override;
  int order() const override { return -100; }
  void readInput() override;

  // The running service, or nullptr (then every reading is "nothing pressed").
  static Input* current();
  static const InputState& state();

  static bool getKey(KeyCode k) { return state().getKey(k); }
  static bool getKeyDown(KeyCode k) { return state().getKeyDown(k); }
  static bool getKeyUp(KeyCode k) { return state().getKeyUp(k); }
  static bool getKey(const std::string& name) { return getKey(keyFromName(name)); }
  static bool getKeyDown(const std::string& name) { return getKeyDown(keyFromName(name)); }
  static bool getKeyUp(const std::string& name) { return getKeyUp(keyFromName(name)); }
  static float getAxis(const std::string& name) { return state().getAxis(name); }
  static float getAxisRaw(const std::string& name) { return state().getAxisRaw(name); }
  static bool getButton(const std::string& name) { return state().getButton(name); }
  static bool getButtonDown(const std::string& name) { return state().getButtonDown(name); }
  static bool getButtonUp(const std::string& name) { return state().getButtonUp(name); }
  static bool getMouseButton(int b) { return state().getMouseButton(b); }
  static bool getMouseButtonDown(int b) { return state().getMouseButtonDown(b); }
  static bool getMouseButtonUp(int b) { return state().getMouseButtonUp(b); }
  // Pixels, (0, 0) at the bottom-left, y up.
  static Vec2 mousePosition() { return state().mousePosition(); }
  static Vec2 mouseScrollDelta() { return state().mouseScrollDelta(); }
  static bool anyKey() { return state().anyKey(); }
  static bool anyKeyDown() { return state().anyKeyDown(); }
  static const std::string& inputString() { return state().inputString(); }
  static int touchCount() { return state().touchCount(); }
  static Touch getTouch(int i) { return state().getTouch(i); }
  static bool multiTouchEnabled();
  static void setMultiTouchEnabled(bool on);
  // A vibration pulse; the desktop has no motor, so it is only logged.
  static void vibrate();

  // ---- Injection (tests, scripts). Pointer coordinates are pixels from the window's top-left.
  static void injectEvent(const SDL_Event& e);
  static void injectKey(KeyCode k, bool down);
  static void injectPointer(float x, float y, bool down);
  static void injectMouseMove(float x, float y);
  static void injectWheel(float dy);

  // Plays a timed script (see input_script.h) on the game's real-time clock, from now on.
  void playScript(InputScript script);
  bool loadScript(const std::string& path);
  const InputScript& script() const { return script_; }

 private:
  Engine& engine_;
  bool pollSdl_;
  InputState state_;
  std::deque<SDL_Event> pending_;
  InputScript script_;
  double scriptStart_ = 0;
};

}  // namespace ng
