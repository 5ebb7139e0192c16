/*
 * Fills complex buffers either from a caller's own generator or from the single process-wide one,
 * whose re-seed and fill share one static mutex.
 */
#include "engine/RandomGenerator.h"

#include <mutex>

namespace kalvo {

void RandomGenerator::Fill(TComplex* buffer, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Extended re = Draw();
        const Extended im = Draw();
        buffer[i] = MakeComplex(re, im);
    }
}

void FillRandom(std::uint32_t seed, TComplex* buffer, std::size_t count) {
    static std::mutex lock;
    static RandomGenerator shared;
    std::lock_guard guard(lock);
    shared.Seed(seed);
    shared.Fill(buffer, count);
}

}  // namespace kalvo
