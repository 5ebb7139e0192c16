#include "fft/FFT.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace kalvo {

namespace {

// The extended value nearest to −2π.
constexpr Extended kMinusTwoPi = -6.28318530717958647692528676655900576839L;

// The butterflies of one level: dst[k] and dst[h + k] combined with twiddle W_N^k, which is
// W_T[k << shift] of the table, shift being the difference between the table's level and this
// one. With Scale, each result is multiplied by `s` as it is stored: the normalisation of the
// whole transform, done here to spare a second pass over the output.
template <bool Scale>
void Butterflies(TComplex* dst, std::size_t h, const TComplex* w, unsigned shift, Extended s) {
    TComplex* lo = dst;
    TComplex* hi = dst + h;
    const std::size_t wStep = std::size_t{1} << shift;
    const TComplex* wk = w;
    for (std::size_t k = 0; k < h; ++k, wk += wStep) {
        const TComplex a = lo[k];
        const TComplex t = ComplexMul(*wk, hi[k]);
        if constexpr (Scale) {
            hi[k] = ComplexScale(ComplexSub(a, t), s);
            lo[k] = ComplexScale(ComplexAdd(a, t), s);
        } else {
            hi[k] = ComplexSub(a, t);
            lo[k] = ComplexAdd(a, t);
        }
    }
}

// Two points: both halves are single elements whose transforms are plain copies, so the
// butterfly reads them straight from the source.
KALVO_INLINE void TwoPointStep(const TComplex* src, std::size_t stride, TComplex* dst,
                               const TComplex* w) {
    const TComplex a = src[0];
    const TComplex t = ComplexMul(w[0], src[stride]);
    dst[1] = ComplexSub(a, t);
    dst[0] = ComplexAdd(a, t);
}

// Decimation in time (level >= 1). The strided recursion does the reordering, so there is no
// separate bit-reversal pass: the even-indexed inputs (every second element at the current
// stride) are transformed into dst[0, h), the odd ones into dst[h, 2h), then the butterflies
// combine them.
template <bool Scale = false>
void FFTStep(std::uint16_t level, const TComplex* src, std::size_t stride, TComplex* dst,
             const TComplex* w, unsigned shift, Extended s = 1) {
    const std::size_t h = std::size_t{1} << (level - 1);
    if (level == 1) {
        TwoPointStep(src, stride, dst, w);
        if constexpr (Scale) {
            dst[0] = ComplexScale(dst[0], s);
            dst[1] = ComplexScale(dst[1], s);
        }
        return;
    }
    if (level == 2) {
        TwoPointStep(src, 2 * stride, dst, w);
        TwoPointStep(src + stride, 2 * stride, dst + 2, w);
    } else {
        FFTStep(level - 1, src, 2 * stride, dst, w, shift + 1);
        FFTStep(level - 1, src + stride, 2 * stride, dst + h, w, shift + 1);
    }
    Butterflies<Scale>(dst, h, w, shift, s);
}

// The shared table. `current` is published after the table is complete; older tables are kept
// in `all` until exit because a transform in another thread may still be reading one.
struct SharedTable {
    std::mutex buildLock;
    std::vector<std::unique_ptr<TwiddleTable>> all;
    std::atomic<const TwiddleTable*> current{nullptr};
};

SharedTable& Shared() {
    static SharedTable shared;
    return shared;
}

void PublishTable(SharedTable& shared, std::uint16_t level) {
    shared.all.push_back(std::make_unique<TwiddleTable>(level));
    shared.current.store(shared.all.back().get(), std::memory_order_release);
}

// The shared table, grown to at least `level` if it is smaller.
const TwiddleTable& TableFor(std::uint16_t level) {
    SharedTable& shared = Shared();
    const TwiddleTable* table = shared.current.load(std::memory_order_acquire);
    if (table == nullptr || level > table->level()) {
        std::lock_guard lock(shared.buildLock);
        table = shared.current.load(std::memory_order_acquire);
        if (table == nullptr || level > table->level()) {
            PublishTable(shared, level);
            table = shared.current.load(std::memory_order_relaxed);
        }
    }
    return *table;
}

}  // namespace

void CheckFFTLevel(std::uint16_t level) {
    if (level > kMaxFFTLevel) {
        throw std::invalid_argument("FFT level " + std::to_string(level) +
                                    " is above the largest supported level " +
                                    std::to_string(kMaxFFTLevel));
    }
}

TComplex ComplexExpI(Extended theta) {
    // fsin and fcos leave their argument unchanged and set C2 (bit 10 of the status word) when
    // it is outside ±2^63; such an angle gives 0.
    Extended c, s;
    std::uint16_t cosStatus, sinStatus;
    asm("fcos\n\tfnstsw %1" : "=t"(c), "=a"(cosStatus) : "0"(theta));
    asm("fsin\n\tfnstsw %1" : "=t"(s), "=a"(sinStatus) : "0"(theta));
    constexpr std::uint16_t kC2 = 0x0400;
    return {(cosStatus & kC2) ? 0.0L : c, (sinStatus & kC2) ? 0.0L : s};
}

TwiddleTable::TwiddleTable(std::uint16_t level) : level_(level) {
    CheckFFTLevel(level);
    const std::size_t n = std::size_t{1} << level;
    const Extended count = static_cast<Extended>(n);
    w_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        w_[k] = ComplexExpI(static_cast<Extended>(k) * kMinusTwoPi / count);
    }
}

void BuildTwiddleTable(std::uint16_t level) {
    CheckFFTLevel(level);
    SharedTable& shared = Shared();
    std::lock_guard lock(shared.buildLock);
    PublishTable(shared, level);
}

std::uint16_t TwiddleLevel() {
    const TwiddleTable* table = Shared().current.load(std::memory_order_acquire);
    return table == nullptr ? 0 : table->level();
}

void ForwardFFT(std::uint16_t level, const TComplex* src, TComplex* dst, bool normalize) {
    CheckFFTLevel(level);
    if (level == 0) {
        // One point needs no table: its transform is the element itself.
        dst[0] = src[0];
        return;
    }
    ForwardFFT(level, src, dst, normalize, TableFor(level));
}

void ForwardFFT(std::uint16_t level, const TComplex* src, TComplex* dst, bool normalize,
                const TwiddleTable& table) {
    CheckFFTLevel(level);
    if (level > table.level()) {
        throw std::invalid_argument("twiddle table of level " + std::to_string(table.level()) +
                                    " cannot serve a transform of level " + std::to_string(level));
    }
    if (level == 0) {
        dst[0] = src[0];
        return;
    }
    const unsigned shift = table.level() - level;
    if (normalize) {
        const Extended count = static_cast<Extended>(std::size_t{1} << level);
        const Extended s = 1.0L / __builtin_sqrtl(count);
        FFTStep<true>(level, src, 1, dst, table.data(), shift, s);
    } else {
        FFTStep(level, src, 1, dst, table.data(), shift);
    }
}

void InverseFFT(std::uint16_t level, const TComplex* src, TComplex* dst) {
    CheckFFTLevel(level);
    const std::size_t n = std::size_t{1} << level;
    std::vector<TComplex> temp(n);
    for (std::size_t i = 0; i < n; ++i) {
        temp[i] = MakeComplex(src[i].re, -src[i].im);
    }
    ForwardFFT(level, temp.data(), dst, false);
    const Extended invN = 1.0L / static_cast<Extended>(n);
    for (std::size_t i = 0; i < n; ++i) {
        dst[i] = ComplexScaleConj(dst[i], invN);
    }
}

}  // namespace kalvo
