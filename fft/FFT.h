#pragma once

// The stress test's workload: an out-of-place, recursive radix-2 complex FFT over x87 extended
// values. Every operation is evaluated in a fixed order so that a sound processor produces the
// same 80-bit results on every pass; the test counts any difference between passes as a
// hardware fault. Do not replace it with a faster factorisation: its speed is what the
// benchmark measures.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fft/TComplex.h"

namespace kalvo {

// Transforms have 2^level points, level 0 to 16.
inline constexpr std::uint16_t kMaxFFTLevel = 16;

// Throws std::invalid_argument with a clear message for a level above kMaxFFTLevel.
void CheckFFTLevel(std::uint16_t level);

// W[k] = (cos θk, sin θk), θk = k·(−2π) / 2^level, for the whole circle. A table built for a
// level serves every smaller transform through an index shift.
class TwiddleTable {
  public:
    explicit TwiddleTable(std::uint16_t level);

    std::uint16_t level() const { return level_; }
    std::size_t size() const { return w_.size(); }
    const TComplex* data() const { return w_.data(); }
    const TComplex& operator[](std::size_t k) const { return w_[k]; }

  private:
    std::uint16_t level_;
    std::vector<TComplex> w_;
};

// The shared table that ForwardFFT uses. Building is serialized; transforms read it without a
// lock. A replaced table stays allocated until the program ends, so a transform that is still
// reading it when another thread builds a new one is never left with freed memory.
void BuildTwiddleTable(std::uint16_t level);
std::uint16_t TwiddleLevel();  // level of the shared table; 0 before the first build

// dst = FFT(src) over 2^level points, each output multiplied by 1/√N when `normalize`.
// src and dst are distinct buffers of 2^level elements; src is not changed. Grows the shared
// table when it is smaller than `level`. Throws std::invalid_argument for a level above 16.
// Allocates nothing once the table exists.
void ForwardFFT(std::uint16_t level, const TComplex* src, TComplex* dst, bool normalize);

// The same transform with a table of the caller's (level() >= level).
void ForwardFFT(std::uint16_t level, const TComplex* src, TComplex* dst, bool normalize,
                const TwiddleTable& table);

// dst = (1/N)·Σ X[k]·e^(+2πi·nk/N): the inverse, computed as the conjugate of the forward
// transform of the conjugated input. Allocates one temporary buffer of 2^level elements.
void InverseFFT(std::uint16_t level, const TComplex* src, TComplex* dst);

}  // namespace kalvo
