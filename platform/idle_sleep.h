// Fewer wake-ups while the game waits for its next frame (the SDL and the web
// backends). The main loop asks
// for 1 ms sleeps until 16 ms have passed since a frame began: on Linux each
// wake-up costs a context switch, and 60 of them a frame cost more than the
// frame itself. Watching the loop (the first clock read after an idle turn is
// the one that starts a frame), this sleeps in one piece until 2 ms before
// the next frame is due, then in 1 ms steps as asked, so frames start exactly
// when they would have. Before it has seen the game's frame interval (and in
// preview mode, which runs no frames) every sleep is the one asked for.
#pragma once
#include <cstdint>

class IdleSleep {
 public:
  // Woken marginMs before the frame is due, a late wake-up (a busy machine,
  // a browser's timer) still starts the frame on time.
  explicit IdleSleep(uint32_t marginMs = 2) : marginMs_(marginMs) {}
  // Every clock read of the game.
  void SawTick(uint32_t now) {
    if (idleTurn_) firstTickOfTurn_ = now;
    idleTurn_ = false;
  }
  // After each frame: the frame began at the first clock read of its turn.
  void FrameFinished() {
    if (frames_ > 0) {
      uint32_t interval = firstTickOfTurn_ - frameStart_;
      if (interval > 0 && (interval < interval_ || interval_ == 0)) interval_ = interval;
    }
    frameStart_ = firstTickOfTurn_;
    ++frames_;
    idleTurn_ = true;
  }
  // How long to sleep when `asked` ms are asked for at `now`.
  uint32_t SleepFor(uint32_t asked, uint32_t now) {
    idleTurn_ = true;
    if (frames_ < kFramesToLearn || interval_ == 0) return asked;
    uint32_t elapsed = now - frameStart_;
    if (elapsed + marginMs_ >= interval_) return asked;
    uint32_t wake = interval_ - elapsed - marginMs_;
    return wake > asked ? wake : asked;
  }

 private:
  static constexpr uint32_t kFramesToLearn = 8;
  uint32_t marginMs_;
  bool idleTurn_ = true;
  uint32_t firstTickOfTurn_ = 0;
  uint32_t frameStart_ = 0;
  uint32_t interval_ = 0;  // the shortest seen between frame starts
  uint32_t frames_ = 0;
};
