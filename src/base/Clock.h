// The one source of time for everything that waits, animates or schedules.
#pragma once

#include <chrono>

namespace base {

// Milliseconds since an arbitrary start. Scheduled actions, transitions, card flights and
// the turn marker's pulse all read the same clock, so a test that drives a ManualClock
// drives the whole game.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double NowMs() const = 0;
};

// Wall time from the monotonic system clock, for the running game.
class RealClock final : public Clock {
  public:
    RealClock() : start(std::chrono::steady_clock::now()) {}
    double NowMs() const override
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

  private:
    std::chrono::steady_clock::time_point start;
};

// Time that moves only when told to: tests and headless runs advance it by hand.
class ManualClock final : public Clock {
  public:
    double NowMs() const override { return now; }
    void Advance(double ms) { now += ms; }
    void Set(double ms) { now = ms; }

  private:
    double now = 0;
};

} // namespace base
