#pragma once
// Timed routines: C++20 coroutines hosted by a component and resumed by the engine's frame loop.
//
//   ng::Routine Foo::blink() {
//     co_await ng::wait::seconds(0.5f);
//     light->setEnabled(false);
//   }
//   startRoutine(blink());
//
// Starting a routine runs it at once up to its first wait.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

namespace ng {

class Component;
struct RoutineState;

enum class WaitKind : uint8_t { None, Frame, Seconds, RealSeconds, PhysicsStep, EndOfFrame, Until, Routine };

namespace detail {
// The part of the scheduler's record of a routine that a wait writes and a pass tests, visible here so a
// one-frame wait is written inline by the routine itself.
struct RoutineWaitState {
  // The frame count, physics step count or end-of-frame pass count when the wait began (the one its
  // kind counts in).
  uint64_t startCount = 0;
  WaitKind kind = WaitKind::None;
  bool hasCond = false;  // the routine's wait condition holds a condition
  bool running = false;
  bool ended = false;
};
// The running engine's frame count (null with no engine).
inline constinit const uint64_t* g_frameCount = nullptr;
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    detail::RoutineWaitState* wait = nullptr;  // the same record
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// Names a started routine; reads as not running once it has ended or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  bool running() const;
  explicit operator bool() const { return running(); }
  bool operator==(const RoutineHandle&) const = default;

  // co_await on a handle waits for that routine's end.
  bool await_ready() const noexcept { return !running(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  uint64_t id_ = 0;
};

namespace detail {
void setWait(Routine::Handle h, WaitKind kind, double amount, std::function<bool()> cond, uint64_t routine);
// The same for a wait with no condition and no routine.
void setWait(Routine::Handle h, WaitKind kind, double amount);
}

namespace wait {

struct Awaiter {
  WaitKind kind;
  double amount = 0;
  std::function<bool()> cond;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    // A one-frame wait (the commonest) is two writes; every other wait goes through the scheduler.
    detail::RoutineWaitState* w = h.promise().wait;
    if (kind == WaitKind::Frame && !cond && w && !w->hasCond) {
      w->kind = WaitKind::Frame;
      w->startCount = *detail::g_frameCount;
      return;
    }
    if (cond) detail::setWait(h, kind, amount, std::move(cond), 0);
    else detail::setWait(h, kind, amount);
  }
  void await_resume() const noexcept {}
};

// Resumes next frame.
inline Awaiter frame() { return {WaitKind::Frame, 0, nullptr}; }
// Resumes on the first frame at which at least this much scaled time has passed; zero or less: next frame.
inline Awaiter seconds(double s) { return {WaitKind::Seconds, s, nullptr}; }
// The same in real (unscaled) time.
inline Awaiter realSeconds(double s) { return {WaitKind::RealSeconds, s, nullptr}; }
// Resumes at the next physics step, before the world advances.
inline Awaiter physicsStep() { return {WaitKind::PhysicsStep, 0, nullptr}; }
// Resumes after this frame's drawing.
inline Awaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, nullptr}; }

struct UntilAwaiter {
  std::function<bool()> cond;
  bool await_ready() const { return cond(); }
  void await_suspend(Routine::Handle h) { detail::setWait(h, WaitKind::Until, 0, std::move(cond), 0); }
  void await_resume() const noexcept {}
};
// Resumes on the first frame at which the condition holds (checked once per frame).
inline UntilAwaiter until(std::function<bool()> cond) { return {std::move(cond)}; }

}  // namespace wait

// Waits this much scaled time (as wait::seconds), then writes `value` into `flag`. The flag must live as long
// as the routine: a field of the component that starts it, whose routines stop with it.
inline Routine setAfter(double s, bool& flag, bool value) {
  co_await wait::seconds(s);
  flag = value;
}

}  // namespace ng
