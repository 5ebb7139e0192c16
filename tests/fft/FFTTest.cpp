/*
 * Checks the FFT kernel against a literal recursive transform bit for bit and against the summed
 * definition within a tolerance, round-trips it through InverseFFT, and covers the shared twiddle
 * table, level limits, ComplexSame and the known-answer digests. The global operator new is
 * replaced to count every allocation, so a test can show that transforms on an existing table
 * allocate nothing. Input comes from RandomGenerator seeds, so each run sees the same data.
 * Several tests rely on the shared table left at level 16, which is why the one that shrinks it
 * builds level 16 again at its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/KnownAnswer.h"
#include "engine/RandomGenerator.h"
#include "fft/FFT.h"

// Every allocation of the test program is counted, so a test can show that a piece of code
// allocates nothing.
static std::atomic<long> allocations{0};

// Counts the call before allocating; size 0 is mapped to 1 so that a zero-byte request still gets
// its own non-null block.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// Both delete forms release with free, matching the malloc in operator new.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kalvo {
namespace {

using Buffer = std::vector<TComplex>;

// Builds a buffer of 2^level elements filled from the given seed.
Buffer RandomInput(std::uint16_t level, std::uint32_t seed) {
    Buffer buffer(std::size_t{1} << level);
    RandomGenerator(seed).Fill(buffer.data(), buffer.size());
    return buffer;
}

// Exact comparison, so it fails on a sign of zero or on any differing bit in the value.
bool BitIdentical(const Buffer& a, const Buffer& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!ComplexSame(a[i], b[i], true))
            return false;
    }
    return true;
}

// The transform written out as plainly as possible: recursion down to single elements, a 16-bit
// stride, a twiddle looked up for every butterfly through the element operations. The kernel's
// tighter loops must agree with it bit for bit.
void LiteralStep(std::uint16_t level, const TComplex* src, std::uint16_t stride, TComplex* dst,
                 const TwiddleTable& table) {
    if (level == 0) {
        dst[0] = src[0];
        return;
    }
    // Each half holds 2^(level-1) elements: the even-indexed inputs go to the first half and the
    // odd-indexed ones to the second.
    const std::size_t h = std::size_t{1} << (level - 1);
    // At the top stride 1 doubles at each level; the level-1 calls pass 2^16, which wraps to 0 in
    // 16 bits, but level 0 never reads its stride.
    LiteralStep(level - 1, src, static_cast<std::uint16_t>(2 * stride), dst, table);
    LiteralStep(level - 1, src + stride, static_cast<std::uint16_t>(2 * stride), dst + h, table);
    for (std::size_t k = 0; k < h; ++k) {
        // Steps through the larger table at the spacing for this level; with a level-16 table at
        // level 3 the index is k × 8192.
        const TComplex w = table[k << (table.level() - level)];
        const TComplex t = ComplexMul(w, dst[h + k]);
        dst[h + k] = ComplexSub(dst[k], t);
        dst[k] = ComplexAdd(dst[k], t);
    }
}

TEST(ForwardFFT, MatchesTheLiteralRecursionBitForBit) {
    const TwiddleTable table(16);
    for (bool normalize : {false, true}) {
        for (std::uint16_t level : {1, 2, 3, 7, 12, 16}) {
            const Buffer input = RandomInput(level, 1000 + level);
            Buffer kernel(input.size()), literal(input.size());
            ForwardFFT(level, input.data(), kernel.data(), normalize, table);
            LiteralStep(level, input.data(), 1, literal.data(), table);
            if (normalize) {
                // Normalising scales by 1/√N, applied here after the unscaled recursion.
                const Extended s = 1.0L / sqrtl(static_cast<Extended>(input.size()));
                for (TComplex& x : literal)
                    x = ComplexScale(x, s);
            }
            EXPECT_TRUE(BitIdentical(kernel, literal)) << "level " << level << " " << normalize;
        }
    }
}

TEST(ForwardFFT, AgreesWithTheDefinitionOfTheTransform) {
    // X[k] = Σ x[n]·e^(−2πi·nk/N), normalised by 1/√N.
    constexpr std::uint16_t level = 6;
    constexpr int n = 1 << level;
    const Buffer input = RandomInput(level, 7);
    Buffer output(n);
    ForwardFFT(level, input.data(), output.data(), true);
    for (int k = 0; k < n; ++k) {
        long double re = 0, im = 0;
        for (int j = 0; j < n; ++j) {
            const long double angle = -2 * 3.14159265358979323846264338327950288L * j * k / n;
            re += input[j].re * cosl(angle) - input[j].im * sinl(angle);
            im += input[j].re * sinl(angle) + input[j].im * cosl(angle);
        }
        // For N = 64 the normalisation 1/√64 is 1/8.
        EXPECT_NEAR(static_cast<double>(output[k].re), static_cast<double>(re / 8), 1e-15) << k;
        EXPECT_NEAR(static_cast<double>(output[k].im), static_cast<double>(im / 8), 1e-15) << k;
    }
}

TEST(ForwardFFT, LevelZeroCopiesTheElementUnscaled) {
    const TComplex in{0.75L, -3.5L};
    for (bool normalize : {false, true}) {
        TComplex out{};
        ForwardFFT(0, &in, &out, normalize);
        EXPECT_TRUE(ComplexSame(out, in, true));
    }
}

// All 65536 inputs of 1+i sum to 65536(1+i), and dividing by √65536 = 256 gives exactly 256+256i
// at index 0 with zero elsewhere.
TEST(ForwardFFT, AllOnesGiveRootNAtIndexZero) {
    const Buffer ones(65536, TComplex{1, 1});
    Buffer out(ones.size());
    ForwardFFT(16, ones.data(), out.data(), true);
    EXPECT_EQ(out[0].re, 256.0L);
    EXPECT_EQ(out[0].im, 256.0L);
    for (std::size_t i = 1; i < out.size(); ++i) {
        ASSERT_LT(fabsl(out[i].re) + fabsl(out[i].im), 1e-15L) << i;
    }
}

TEST(ForwardFFT, SmallTransformThroughTheLevel16TableEqualsAFreshTable) {
    // A level-16 transform grows the shared table to at least 16, which the level-4 call then uses
    // at a spacing of 4096.
    ForwardFFT(16, RandomInput(16, 1).data(), Buffer(65536).data(), false);
    ASSERT_GE(TwiddleLevel(), 16);
    const Buffer input = RandomInput(4, 99);
    Buffer shared(16), fresh(16);
    ForwardFFT(4, input.data(), shared.data(), true);
    ForwardFFT(4, input.data(), fresh.data(), true, TwiddleTable(4));
    EXPECT_TRUE(BitIdentical(shared, fresh));
}

TEST(ForwardFFT, RepeatedPassesAreBitIdentical) {
    const Buffer input = RandomInput(16, 12345);
    Buffer first(input.size()), second(input.size());
    ForwardFFT(16, input.data(), first.data(), true);
    ForwardFFT(16, input.data(), second.data(), true);
    EXPECT_TRUE(BitIdentical(first, second));
}

TEST(ForwardFFT, AllocatesNothingOnceTheTableExists) {
    const Buffer input = RandomInput(16, 4);
    Buffer output(input.size());
    // The first pass makes sure the shared table exists, so the counted passes only run the
    // transform.
    ForwardFFT(16, input.data(), output.data(), true);
    const long before = allocations;
    for (int pass = 0; pass < 3; ++pass) {
        ForwardFFT(16, input.data(), output.data(), pass % 2 == 0);
    }
    EXPECT_EQ(allocations - before, 0);
    // Constructing the Buffer allocates, which shows that the counter would have caught an
    // allocation.
    InverseFFT(16, output.data(), Buffer(input.size()).data());
    EXPECT_GT(allocations - before, 0);  // the counter is live
}

TEST(ForwardFFT, RefusesLevelsAbove16) {
    Buffer buffer(2);
    EXPECT_THROW(ForwardFFT(17, buffer.data(), buffer.data(), true), std::invalid_argument);
    // 40000 fits in the 16-bit level type, yet is still refused.
    EXPECT_THROW(InverseFFT(40000, buffer.data(), buffer.data()), std::invalid_argument);
    EXPECT_THROW(BuildTwiddleTable(17), std::invalid_argument);
    try {
        TwiddleTable table(17);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "FFT level 17 is above the largest supported level 16");
    }
}

TEST(InverseFFT, RoundTripAtLevel16StaysFarInsideTheTolerance) {
    const Buffer input = RandomInput(16, 2024);
    Buffer spectrum(input.size()), back(input.size());
    // Forward without normalisation, then inverse, must bring back the input within ComplexSame's
    // tolerance.
    ForwardFFT(16, input.data(), spectrum.data(), false);
    InverseFFT(16, spectrum.data(), back.data());
    long double worst = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        ASSERT_TRUE(ComplexSame(back[i], input[i], false)) << i;
        worst = std::max({worst, fabsl(back[i].re - input[i].re), fabsl(back[i].im - input[i].im)});
    }
    // The worst error must stay well under the 5e-18 tolerance that ComplexSame allows.
    EXPECT_LT(worst, 5e-19L);
}

TEST(InverseFFT, LeavesItsSourceUnchanged) {
    const Buffer input = RandomInput(10, 5);
    Buffer copy = input, out(input.size());
    InverseFFT(10, copy.data(), out.data());
    EXPECT_TRUE(BitIdentical(copy, input));
}

TEST(TwiddleTable, HoldsTheUnitCircleClockwise) {
    // Entry j is e^(−2πij/8), so entry 2 is −i and entry 4 is −1.
    const TwiddleTable table(3);
    ASSERT_EQ(table.size(), 8u);
    EXPECT_EQ(table[0].re, 1.0L);
    EXPECT_TRUE(std::signbit(table[0].im));                      // sin(−0) keeps the sign of zero
    EXPECT_NEAR(static_cast<double>(table[2].im), -1.0, 1e-18);  // θ = −π/2
    EXPECT_NEAR(static_cast<double>(table[4].re), -1.0, 1e-18);  // θ = −π
    // Entry 1 lies at −π/4, whose cosine is √0.5.
    EXPECT_NEAR(static_cast<double>(table[1].re), std::sqrt(0.5), 1e-16);
}

TEST(BuildTwiddleTable, ReplacesTheSharedTableWithoutShrinkingItsUse) {
    // Replaces the shared table with a level-4 one, which a level-8 transform must grow again.
    BuildTwiddleTable(4);
    EXPECT_EQ(TwiddleLevel(), 4);
    const Buffer input = RandomInput(8, 3);
    Buffer a(input.size()), b(input.size());
    ForwardFFT(8, input.data(), a.data(), true);  // grows the table again
    EXPECT_EQ(TwiddleLevel(), 8);
    ForwardFFT(8, input.data(), b.data(), true, TwiddleTable(8));
    EXPECT_TRUE(BitIdentical(a, b));
    // Leaves the shared table at level 16 for the tests that follow.
    BuildTwiddleTable(16);
}

Extended WithPadding(Extended value, unsigned char fill) {
    Extended copy = value;
    // Only the first ten bytes of the value count, so writing the rest changes padding and not the
    // number.
    std::memset(reinterpret_cast<char*>(&copy) + 10, fill, sizeof(Extended) - 10);
    return copy;
}

struct SameCase {
    const char* name;
    TComplex a, b;
    bool exact;
    bool same;
};

TEST(ComplexSame, ComparesAsTheTestNeeds) {
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    const Extended inf = std::numeric_limits<Extended>::infinity();
    // Exact mode compares value bits, so the signs of zero differ while padding does not.
    // Tolerance mode needs a distance strictly below 5e-18 and fails on NaN and infinity.
    const SameCase cases[] = {
        {"equal values", {1.5L, -2}, {1.5L, -2}, true, true},
        {"last mantissa bit", {1, 1}, {std::nextafter(1.0L, 2.0L), 1}, true, false},
        {"NaN against a number", {nan, 0}, {1, 0}, true, false},
        {"number against NaN", {1, 0}, {1, nan}, true, false},
        {"zero signs", {0.0L, 0}, {-0.0L, 0}, true, false},
        {"padding is ignored", {WithPadding(3, 0xAA), 0}, {WithPadding(3, 0x55), 0}, true, true},
        {"reconstruction of (0,0) for (1,1)", {0, 0}, {1, 1}, false, false},
        {"(1,0) for (0,0)", {1, 0}, {0, 0}, false, false},
        {"within the tolerance", {1 + 4e-18L, -1e-18L}, {1, 0}, false, true},
        {"below by the tolerance", {1 - 6e-18L, 0}, {1, 0}, false, false},
        {"exactly the tolerance", {5e-18L, 0}, {0, 0}, false, false},
        {"NaN in a round trip", {nan, 0}, {nan, 0}, false, false},
        {"infinity in a round trip", {inf, 0}, {inf, 0}, false, false},
    };
    for (const SameCase& c : cases) {
        EXPECT_EQ(ComplexSame(c.a, c.b, c.exact), c.same) << c.name;
    }
}

TEST(ComplexOperations, EvaluateInTheirDefinedOrder) {
    const TComplex a{3, 4}, b{-2, 0.5L};
    // re = 3·(−2) − 4·0.5 = −8 and im = 3·0.5 + 4·(−2) = −6.5, evaluated in that order.
    const TComplex m = ComplexMul(a, b);
    EXPECT_EQ(m.re, 3 * -2 - 4 * 0.5L);
    EXPECT_EQ(m.im, 3 * 0.5L + 4 * -2);
    // Scaling (3,4) by 2 and conjugating gives (6,−8).
    EXPECT_TRUE(ComplexSame(ComplexScaleConj(a, 2), {6, -8}, true));
    EXPECT_EQ(ComplexNormSqr(a), 25.0L);
    const TComplex e = ComplexExpI(0);
    EXPECT_EQ(e.re, 1.0L);
    EXPECT_EQ(e.im, 0.0L);
    // Beyond ±2^63 the instructions refuse the argument, which gives 0.
    const TComplex huge = ComplexExpI(0x1p70L);
    EXPECT_EQ(huge.re, 0.0L);
    EXPECT_EQ(huge.im, 0.0L);
}

// The reference digests of this machine kind (x86-64 Linux, Intel).
constexpr char kTwiddleDigest16[] =
    "520be892cb8f52af0d3d4f37adb74444cf4e2b321caf5ae51e79b6bafec4a79e";
constexpr char kFftDigest16Seed12345[] =
    "3871f4a5a49c03b0787bc5957f24cbf0baa4f3bbed0606d93b5de31a64b9f0e0";

TEST(KnownAnswer, Level16Seed12345) {
    const QString table = TwiddleDigest(16);
    // A different table makes the output digest incomparable, so the test is skipped rather than
    // failed.
    if (table != QLatin1String(kTwiddleDigest16)) {
        GTEST_SKIP() << "this processor's fsin/fcos give another level-16 twiddle table ("
                     << table.toStdString() << ", reference " << kTwiddleDigest16
                     << "), so the output digest cannot be compared";
    }
    EXPECT_EQ(FftDigest(16, 12345, true).toStdString(), kFftDigest16Seed12345);
}

TEST(KnownAnswer, DigestCoversTenBytesPerPartInOrder) {
    // SHA-256 of 20 zero bytes.
    const TComplex zero{WithPadding(0, 0xFF), WithPadding(0, 0x11)};
    EXPECT_EQ(ElementsDigest(&zero, 1).toStdString(),
              "de47c9b27eb8d300dbb5f2c353e632c393262cf06340c4fa7f1b40c4cbd36f90");
}

}  // namespace
}  // namespace kalvo
