// The desktop loop's waits for host tests, counted instead of slept.
#pragma once

#include "base/Clock.h"
#include "host/sdl/Host.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <vector>

// The loop's waits, counted instead of slept: each one moves the test's clock on by as long
// as it would have lasted. Input that is queued ends a wait at once, as it would.
class CountedWaits final : public host::Waiter {
  public:
    explicit CountedWaits(base::ManualClock& c) : clock(c) {}

    void Sleep(double ms) override
    {
        Sleeps.push_back(ms);
        clock.Advance(ms);
    }

    bool WaitEvent(SDL_Event& event, int timeoutMs) override
    {
        Timeouts.push_back(timeoutMs);
        if (SDL_PollEvent(&event) == 1)
            return true;
        if (OnWait)
            OnWait(timeoutMs);
        if (SDL_PollEvent(&event) == 1)
            return true;
        if (timeoutMs < 0) {
            // Only input could end this wait and none will come: end the run instead.
            ADD_FAILURE() << "the loop waited for input that never comes";
            event = {};
            event.type = SDL_QUIT;
            return true;
        }
        clock.Advance(timeoutMs);
        return false;
    }

    void Clear()
    {
        Sleeps.clear();
        Timeouts.clear();
        OnWait = nullptr;
    }

    std::vector<double> Sleeps;
    std::vector<int> Timeouts;
    std::function<void(int)> OnWait; // what happens meanwhile (a person restores the window)

  private:
    base::ManualClock& clock;
};
