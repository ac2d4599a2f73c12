// The simulator's own random numbers: a 32-bit permuted congruential
// generator. Seeded explicitly, so one seed always gives the same game; no
// state outside the object, no allocation.
#pragma once

#include <cstdint>

namespace sim {

class Zufall {
public:
    explicit Zufall(std::uint64_t seed = 0x853C49E6748FEA9BULL, std::uint64_t strom = 0xDA3E39CB94B95BDBULL) {
        inc_ = (strom << 1u) | 1u;
        state_ = 0;
        Naechste();
        state_ += seed;
        Naechste();
    }

    std::uint32_t Naechste() {
        const std::uint64_t alt = state_;
        state_ = alt * 6364136223846793005ULL + inc_;
        const auto xorshifted = static_cast<std::uint32_t>(((alt >> 18u) ^ alt) >> 27u);
        const auto rot = static_cast<std::uint32_t>(alt >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // Uniform in lo..hi, both included (hi >= lo).
    std::int32_t Bereich(std::int32_t lo, std::int32_t hi) {
        const auto spanne = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
        return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(Naechste() % spanne));
    }

    // True with probability p (0..1).
    bool Chance(double p) { return static_cast<double>(Naechste()) < p * 4294967296.0; }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace sim
