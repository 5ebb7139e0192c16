#pragma once

// One element of a transform: real part, then imaginary part, each an x87 extended-precision
// value. On x86-64 `long double` is that format; the padding that fills each value to 16 bytes
// carries no data, so elements are compared through their 10 significant bytes only.

#include <cstdint>
#include <cstring>
#include <limits>

namespace kalvo {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the stress test computes in the x87 extended format (64-bit mantissa)");

using Extended = long double;

struct TComplex {
    Extended re;
    Extended im;
};

// The element operations. They are always inlined so that the values stay in x87 registers:
// passing these 32-byte records through memory would dominate the butterfly.
#define KALVO_INLINE [[gnu::always_inline]] inline

KALVO_INLINE TComplex MakeComplex(Extended re, Extended im) {
    return {re, im};
}

KALVO_INLINE TComplex ComplexAdd(const TComplex& a, const TComplex& b) {
    return {a.re + b.re, a.im + b.im};
}

KALVO_INLINE TComplex ComplexSub(const TComplex& a, const TComplex& b) {
    return {a.re - b.re, a.im - b.im};
}

// Each product is formed first, then their difference or sum.
KALVO_INLINE TComplex ComplexMul(const TComplex& a, const TComplex& b) {
    const Extended rr = a.re * b.re;
    const Extended ii = a.im * b.im;
    const Extended ri = a.re * b.im;
    const Extended ir = a.im * b.re;
    return {rr - ii, ri + ir};
}

KALVO_INLINE TComplex ComplexScale(const TComplex& a, Extended x) {
    return {x * a.re, x * a.im};
}

KALVO_INLINE TComplex ComplexScaleConj(const TComplex& a, Extended x) {
    return {x * a.re, x * -a.im};
}

KALVO_INLINE Extended ComplexNormSqr(const TComplex& a) {
    return a.re * a.re + a.im * a.im;
}

// (cos θ, sin θ) from the processor's own fcos and fsin instructions.
TComplex ComplexExpI(Extended theta);

// The 10 significant bytes of an extended value: 64-bit mantissa and 16-bit sign and exponent.
KALVO_INLINE bool ExtendedBitsEqual(const Extended& a, const Extended& b) {
    std::uint64_t ma, mb;
    std::uint16_t ea, eb;
    std::memcpy(&ma, &a, 8);
    std::memcpy(&mb, &b, 8);
    std::memcpy(&ea, reinterpret_cast<const char*>(&a) + 8, 2);
    std::memcpy(&eb, reinterpret_cast<const char*>(&b) + 8, 2);
    return ma == mb && ea == eb;
}

// Largest difference per part that the round-trip check accepts.
inline constexpr Extended kRoundTripTolerance = 5e-18L;

// exact = true compares two passes of the forward transform: every one of the 20 significant
// bytes must agree, so a NaN, an infinity or a flipped zero sign is a difference like any other.
// exact = false is the round-trip check: both parts within kRoundTripTolerance of the input
// (strictly; an unordered comparison fails). `a` is the reconstructed value, `b` the original.
KALVO_INLINE bool ComplexSame(const TComplex& a, const TComplex& b, bool exact) {
    if (exact) {
        return ExtendedBitsEqual(a.re, b.re) && ExtendedBitsEqual(a.im, b.im);
    }
    const Extended dre = a.re - b.re;
    const Extended dim = a.im - b.im;
    return (dre < 0 ? -dre : dre) < kRoundTripTolerance &&
           (dim < 0 ? -dim : dim) < kRoundTripTolerance;
}

}  // namespace kalvo
