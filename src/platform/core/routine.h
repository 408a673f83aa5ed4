// Timed routines: C++20 coroutines that wait on game time or for the end of the frame.
//
//   sk::Routine timedLoop() {
//     co_await sk::waitSeconds(0.7f);
//     for (;;) { ...; co_await sk::waitSeconds(0.7f); }
//   }
//   startRoutine(timedLoop());
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/coroutine.h"

namespace sk {

enum class WaitKind { None, Seconds, SecondsUnscaled, NextFrame, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;  // the length of the wait, turned into a wake time by the scheduler
    std::exception_ptr fault;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Starts suspended; the scheduler runs it to its first wait at once.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { fault = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Waits this many seconds of game time (stopped while the time scale is 0).
inline WaitAwaiter waitSeconds(double s) {
  return {WaitKind::Seconds, s};
}
// Waits this many seconds of real time.
inline WaitAwaiter waitSecondsRealtime(double s) {
  return {WaitKind::SecondsUnscaled, s};
}
// Waits until the next frame's routine phase.
inline WaitAwaiter waitNextFrame() {
  return {WaitKind::NextFrame, 0};
}
// Waits until the end of this frame, after rendering and the GUI.
inline WaitAwaiter waitEndOfFrame() {
  return {WaitKind::EndOfFrame, 0};
}

using RoutineId = uint64_t;

}  // namespace sk
