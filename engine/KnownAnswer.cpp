/*
 * Computes SHA-256 digests of kernel results. FftDigest and TwiddleDigest build the data and both
 * pass it to ElementsDigest, so every digest covers the same per-element byte layout.
 */
#include "engine/KnownAnswer.h"

#include <QCryptographicHash>
#include <vector>

#include "engine/RandomGenerator.h"
#include "fft/FFT.h"

namespace kalvo {

QString ElementsDigest(const TComplex* elements, std::size_t count) {
    constexpr int kSignificantBytes = 10;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (std::size_t i = 0; i < count; ++i) {
        // Only the value's 10 bytes are hashed, so any storage after them inside the element stays
        // out of the digest.
        hash.addData(
            QByteArrayView(reinterpret_cast<const char*>(&elements[i].re), kSignificantBytes));
        hash.addData(
            QByteArrayView(reinterpret_cast<const char*>(&elements[i].im), kSignificantBytes));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString FftDigest(std::uint16_t level, std::uint32_t seed, bool normalize) {
    // Checked before the shift and the allocation; level 16 gives 65536 elements, the worker's
    // Size.
    CheckFFTLevel(level);
    const std::size_t n = std::size_t{1} << level;
    std::vector<TComplex> input(n), output(n);
    RandomGenerator generator(seed);
    generator.Fill(input.data(), n);
    ForwardFFT(level, input.data(), output.data(), normalize);
    return ElementsDigest(output.data(), n);
}

QString TwiddleDigest(std::uint16_t level) {
    const TwiddleTable table(level);
    return ElementsDigest(table.data(), table.size());
}

}  // namespace kalvo
