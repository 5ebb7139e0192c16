#pragma once

// The pseudo-random generator that fills the workers' input: a 32-bit linear congruential
// generator, seed = seed × 134775813 + 1 (mod 2^32), each draw giving the new seed × 2^−32.

#include <cstddef>
#include <cstdint>

#include "fft/TComplex.h"

namespace kalvo {

class RandomGenerator {
  public:
    explicit RandomGenerator(std::uint32_t seed = 0) : seed_(seed) {}

    void Seed(std::uint32_t seed) { seed_ = seed; }
    std::uint32_t State() const { return seed_; }

    // A value in [0, 1).
    Extended Draw() {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<Extended>(seed_) * 0x1p-32L;
    }

    // Each element in index order: draw re, then im.
    void Fill(TComplex* buffer, std::size_t count);

  private:
    std::uint32_t seed_;
};

// The process-wide generator, shared by all workers: re-seeds it with `seed` and fills
// `buffer`. Seeding and all draws of one fill happen under one lock, so concurrent workers each
// get the complete sequence of their seed.
void FillRandom(std::uint32_t seed, TComplex* buffer, std::size_t count);

}  // namespace kalvo
