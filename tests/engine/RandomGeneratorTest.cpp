/*
 * Pins down the generator's arithmetic: a 32-bit linear congruence with multiplier 134775813 and
 * increment 1, where each draw is the new state scaled by 2^-32. Fill writes the real part and
 * then the imaginary part of each element in index order, and the shared FillRandom gives each
 * concurrent caller the whole sequence of its own seed.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/RandomGenerator.h"

namespace kalvo {
namespace {

TEST(RandomGenerator, FollowsTheLinearCongruence) {
    // Seed 0 steps to 0 × 134775813 + 1 = 1, so the first draw is 1 · 2^-32.
    RandomGenerator generator(0);
    EXPECT_EQ(generator.Draw(), 0x1p-32L);  // seed 1
    EXPECT_EQ(generator.State(), 1u);
    // The second state is 1 × 134775813 + 1 = 134775814.
    EXPECT_EQ(generator.Draw(), 134775814.0L * 0x1p-32L);
    generator.Seed(0xFFFFFFFFu);
    generator.Draw();  // 0xFFFFFFFF × 134775813 + 1 wraps modulo 2^32
    EXPECT_EQ(generator.State(), 0xFFFFFFFFu * 134775813u + 1u);
    // The state stays below 2^32, so scaling by 2^-32 keeps every draw under 1.
    EXPECT_LT(generator.Draw(), 1.0L);
}

TEST(RandomGenerator, FillsRealThenImaginaryInIndexOrder) {
    TComplex buffer[2];
    RandomGenerator(7).Fill(buffer, 2);
    RandomGenerator reference(7);
    for (const TComplex& c : buffer) {
        EXPECT_EQ(c.re, reference.Draw());
        EXPECT_EQ(c.im, reference.Draw());
    }
}

TEST(RandomGenerator, SharedFillGivesEachConcurrentCallerItsWholeSequence) {
    constexpr std::size_t n = 4096;
    auto expected = [](std::uint32_t seed) {
        std::vector<TComplex> v(n);
        RandomGenerator(seed).Fill(v.data(), n);
        return v;
    };
    const auto a = expected(1), b = expected(2);
    auto hammer = [&](std::uint32_t seed, const std::vector<TComplex>& want, bool& ok) {
        std::vector<TComplex> v(n);
        ok = true;
        // Each thread refills 200 times with its own seed; if the two calls shared one generator's
        // state, some element would differ from the sequence made on a single thread.
        for (int i = 0; i < 200 && ok; ++i) {
            FillRandom(seed, v.data(), n);
            for (std::size_t j = 0; j < n; ++j)
                ok = ok && ComplexSame(v[j], want[j], true);
        }
    };
    bool okA = false, okB = false;
    std::thread t1(hammer, 1, std::cref(a), std::ref(okA));
    std::thread t2(hammer, 2, std::cref(b), std::ref(okB));
    t1.join();
    t2.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

}  // namespace
}  // namespace kalvo
