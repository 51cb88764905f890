/*
 * Gathers a frame's input from a timed script, a queue of injected events and SDL, in that order,
 * into one InputState. All three go through the same handleEvent(), so scripted and injected input
 * is treated as real input is. The static calls reach the running instance through a file-wide
 * pointer that the constructor sets and the destructor clears.
 */
#include "platform/input/input.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/screen.h"

namespace ng {

namespace {
Input* g_input = nullptr;

// Exists for its initialiser, which registers the factory during static initialisation. A headless
// engine gets a service that does not poll SDL.
const bool g_registered = systems::registerFactory(
    "input",
    [](Engine& e, const EngineOptions& o) -> std::unique_ptr<System> {
      return std::make_unique<Input>(e, !o.headless);
    },
    -100);
}  // namespace

Input::Input(Engine& engine, bool pollSdl) : engine_(engine), pollSdl_(pollSdl) { g_input = this; }

Input::~Input() {
  // If a newer instance has taken over the pointer, destroying the older one must not clear it.
  if (g_input == this) g_input = nullptr;
}

Input* Input::current() { return g_input; }

const InputState& Input::state() {
  // Lets callers hold a valid reference when no service runs; being const, it stays in its initial
  // state.
  static const InputState idle;
  return g_input ? g_input->state_ : idle;
}

bool Input::multiTouchEnabled() { return state().multiTouchEnabled; }
void Input::setMultiTouchEnabled(bool on) {
  if (g_input) g_input->state_.multiTouchEnabled = on;
}

void Input::vibrate() { log("Vibrate"); }

void Input::injectEvent(const SDL_Event& e) {
  if (!g_input) {
    log("Input::injectEvent: no input service is running");
    return;
  }
  g_input->pending_.push_back(e);
}

void Input::injectKey(KeyCode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sdlFromKey(k);
  injectEvent(e);
}

void Input::injectMouseMove(float x, float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(x);
  e.motion.y = static_cast<Sint32>(y);
  injectEvent(e);
}

void Input::injectPointer(float x, float y, bool down) {
  // The pointer travels to the spot first, as a real mouse would.
  injectMouseMove(x, y);
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(x);
  e.button.y = static_cast<Sint32>(y);
  injectEvent(e);
}

void Input::injectWheel(float dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // SDL's wheel field is an integer, so the fraction is dropped: 1.7 scrolls by 1.
  e.wheel.y = static_cast<Sint32>(dy);
  injectEvent(e);
}

void Input::playScript(InputScript script) {
  script_ = std::move(script);
  // Script times count from this moment: a line at 1.5 played when the clock reads 10 is due at
  // 11.5.
  scriptStart_ = engine_.clock().unscaledTime;
}

bool Input::loadScript(const std::string& path) {
  InputScript s = InputScript::load(path);
  bool ok = !s.empty();
  // Runs for an empty result too, so a file that cannot be read still replaces the script being
  // played.
  playScript(std::move(s));
  return ok;
}

void Input::readInput() {
  // Starts the new frame before any event is handled, so that the events below count toward this
  // one.
  state_.beginFrame();
  state_.setScreenSize(Screen::width(), Screen::height());
  if (!script_.finished())
    for (const ScriptedEvent& e : script_.take(engine_.clock().unscaledTime - scriptStart_))
      state_.handleEvent(InputScript::toSdl(e));
  while (!pending_.empty()) {
    state_.handleEvent(pending_.front());
    pending_.pop_front();
  }
  // Polling needs SDL's video subsystem, so it is skipped until that is running.
  if (pollSdl_ && (SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) engine_.requestQuit();
      // Key releases go to another window once focus is lost, so held keys would otherwise seem
      // stuck down.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state_.reset();
      state_.handleEvent(e);
    }
  }
  // Comes last so the axes reflect this frame's events, and uses unscaled time so they do not
  // depend on the time scale.
  state_.updateAxes(engine_.clock().unscaledDeltaTime);
}

}  // namespace ng
