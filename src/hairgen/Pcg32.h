#pragma once

#include <cstdint>

/// The PCG-XSH-RR random generator: 64 bits of state, 32 bits a draw, and a separate sequence for each stream.
class Pcg32
{
public:
    Pcg32(std::uint64_t seed, std::uint64_t stream) : inc(2 * stream + 1), state((seed + inc) * multiplier + inc) {}

    std::uint32_t next()
    {
        const std::uint64_t old = state;
        state = old * multiplier + inc;
        const auto bits = std::uint32_t(((old >> 18) ^ old) >> 27);
        const auto rotation = unsigned(old >> 59);
        return (bits >> rotation) | (bits << (-rotation & 31));
    }

    /// Both 0 and 1 can occur.
    double nextUniform() { return next() * (1.0 / UINT32_MAX); }

    /// Skips `count` draws in logarithmic time.
    void advance(std::uint64_t count)
    {
        for (std::uint64_t factor = multiplier, addend = inc; count > 0; count >>= 1) {
            if (count & 1)
                state = state * factor + addend;
            addend *= factor + 1;
            factor *= factor;
        }
    }

private:
    static constexpr std::uint64_t multiplier = 6364136223846793005u;

    std::uint64_t inc;
    std::uint64_t state;
};
