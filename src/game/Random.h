// The uniform random source of matches and of the computer player.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

namespace game {

// The standard's 64-bit Mersenne Twister (std::mt19937_64): the same numbers from the same
// seed, and `discard` as cheap. Its refill is written without a branch on each word's low
// bit: the standard library branches there, and that coin flip mispredicts on half of the
// words, which made the refill a sixth of a simulated match's time.
class MersenneTwister64 {
  public:
    explicit MersenneTwister64(std::uint64_t seed)
    {
        words[0] = seed;
        for (std::size_t i = 1; i < N; ++i)
            words[i] = 6364136223846793005ull * (words[i - 1] ^ (words[i - 1] >> 62)) + i;
    }

    std::uint64_t operator()()
    {
        if (next == N)
            Refill();
        std::uint64_t z = words[next++];
        z ^= (z >> 29) & 0x5555555555555555ull;
        z ^= (z << 17) & 0x71D67FFFEDA60000ull;
        z ^= (z << 37) & 0xFFF7EEE000000000ull;
        return z ^ (z >> 43);
    }

    // Moves on by `n` numbers without tempering them.
    void discard(unsigned long long n)
    {
        while (n > N - next) {
            n -= N - next;
            Refill();
        }
        next += static_cast<std::size_t>(n);
    }

  private:
    static constexpr std::size_t N = 312;
    static constexpr std::size_t M = 156;

    static std::uint64_t Twist(std::uint64_t word, std::uint64_t following, std::uint64_t far)
    {
        constexpr std::uint64_t upper = ~std::uint64_t{0} << 31;
        const std::uint64_t y = (word & upper) | (following & ~upper);
        return far ^ (y >> 1) ^ ((std::uint64_t{0} - (y & 1)) & 0xB5026F5AA96619E9ull);
    }

    void Refill()
    {
        std::size_t k = 0;
        for (; k < N - M; ++k)
            words[k] = Twist(words[k], words[k + 1], words[k + M]);
        for (; k < N - 1; ++k)
            words[k] = Twist(words[k], words[k + 1], words[k + M - N]);
        words[N - 1] = Twist(words[N - 1], words[0], words[M - 1]);
        next = 0;
    }

    std::array<std::uint64_t, N> words;
    std::size_t next = N;
};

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
    void Skip(int n) { engine.discard(static_cast<unsigned long long>(std::max(n, 0))); }

    // A real number in [0, 1).
    double Real() { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }

  private:
    MersenneTwister64 engine;
};

} // namespace game
