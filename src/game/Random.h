// The uniform random source of matches and of the computer player.
#pragma once

#include <cstdint>
#include <random>

namespace game {

// A seedable 64-bit generator with the two draws the game needs. The draws are defined
// here rather than by the standard distributions, whose results differ between standard
// libraries, so a seeded run replays identically everywhere.
class Random {
  public:
    explicit Random(std::uint64_t seed) : engine(seed) {}
    // Seeded from the system's entropy source.
    static Random FromEntropy()
    {
        std::random_device device;
        return Random((std::uint64_t{device()} << 32) ^ device());
    }

    // An integer in 0..n-1, uniform for n >= 1 (Lemire's multiply-and-reject).
    int Below(int n)
    {
        const auto range = static_cast<std::uint64_t>(n);
        std::uint64_t x = engine() & 0xFFFFFFFFu;
        std::uint64_t m = x * range;
        auto low = static_cast<std::uint32_t>(m);
        if (low < range) {
            const std::uint32_t threshold = static_cast<std::uint32_t>(-range % range);
            while (low < threshold) {
                x = engine() & 0xFFFFFFFFu;
                m = x * range;
                low = static_cast<std::uint32_t>(m);
            }
        }
        return static_cast<int>(m >> 32);
    }

    // Moves on as `n` draws of Below or Real would (Below may take more than one when it
    // rejects; Skip counts plain draws), without making them.
    void Skip(int n)
    {
        if (n > 0)
            engine.discard(static_cast<unsigned long long>(n));
    }

    // A real number in [0, 1).
    double Real() { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }

  private:
    std::mt19937_64 engine;
};

} // namespace game
