#pragma once

// Digests that pin the kernel's exact results, so a processor whose arithmetic is
// systematically wrong can be found by comparing with another machine; the pass-by-pass
// comparison of the stress test cannot see such a fault.

#include <QString>
#include <cstddef>
#include <cstdint>

#include "fft/TComplex.h"

namespace kalvo {

// SHA-256 over each element's 10-byte re, then 10-byte im (x87 format, little endian), in
// index order; 64 lower-case hex digits.
QString ElementsDigest(const TComplex* elements, std::size_t count);

// Input filled by the workers' generator seeded with `seed`, ForwardFFT(level, ...,
// normalize), digest of the output. Throws for a level above 16.
QString FftDigest(std::uint16_t level, std::uint32_t seed, bool normalize);

// Digest of a freshly built twiddle table of `level`.
QString TwiddleDigest(std::uint16_t level);

}  // namespace kalvo
