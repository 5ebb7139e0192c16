#include "cpu/TProcessorItem.h"

#include <cmath>
#include <stdexcept>

#include "cpu/TCPUInfo.h"

namespace kalvo::cpu {

namespace {

// The measurement runs until this many ticks of the precise clock (nanoseconds) have passed.
constexpr std::uint64_t kMeasureTicks = 10000;
constexpr double kCounterFrequency = 1e9;

// Raises the calling thread to time-critical, or to above normal where that is refused, and
// gives it its previous priority back when the scope ends, however it ends.
class RaisedPriority {
  public:
    explicit RaisedPriority(platform::ThreadScheduler& scheduler)
        : scheduler_(scheduler),
          thread_(platform::CurrentThreadId()),
          saved_(scheduler.Priority(thread_)) {
        if (!scheduler_.SetPriority(thread_,
                                    static_cast<int>(platform::ThreadPriority::TimeCritical))) {
            scheduler_.SetPriority(thread_,
                                   static_cast<int>(platform::ThreadPriority::AboveNormal));
        }
    }
    ~RaisedPriority() { scheduler_.SetPriority(thread_, saved_); }
    RaisedPriority(const RaisedPriority&) = delete;
    RaisedPriority& operator=(const RaisedPriority&) = delete;

  private:
    platform::ThreadScheduler& scheduler_;
    pid_t thread_;
    int saved_;
};

}  // namespace

TProcessorItem::TProcessorItem(const CpuidRecord& regs, const ProcessorServices& services)
    : services_(services) {
    FTjMax = 70.0;
    try {
        FFeatures = std::make_unique<TCPUFeatures>(regs);
    } catch (const std::runtime_error&) {
        // No CPUID instruction: the record simply has no snapshot.
        return;
    }
    if (FFeatures->Vendor() == CpuVendor::cvIntel) {
        FTjMax = 85.0;
    } else if (FFeatures->Vendor() == CpuVendor::cvAMD) {
        FTjMax = 65.0;
    }
}

TProcessorItem::~TProcessorItem() = default;

void TProcessorItem::MeasureSpeed() {
    FSpeedMHz = 0;
    platform::ProcessorClock& counter = *services_.processorClock;
    if (!counter.CounterAvailable()) {
        FSpeedMHz = counter.RecordedMHz(FOwner != nullptr ? FOwner->IndexOf(this) : 0);
        return;
    }
    platform::Clock& clock = *services_.clock;
    const RaisedPriority raised(*services_.scheduler);
    services_.scheduler->Yield();
    // One reading of each counter first: the first call of each is slow (cold caches and
    // pages) and would shift the start of the short measure against the other counter.
    clock.PreciseNanoseconds();
    counter.ReadTimeStampCounter();
    const std::uint64_t start = clock.PreciseNanoseconds();
    const auto startCycles = static_cast<std::uint32_t>(counter.ReadTimeStampCounter());
    while (clock.PreciseNanoseconds() - start < kMeasureTicks) {
    }
    const std::uint64_t end = clock.PreciseNanoseconds();
    const auto endCycles = static_cast<std::uint32_t>(counter.ReadTimeStampCounter());

    const double elapsedMicroseconds =
        static_cast<double>((end - start) * 1000000u) / kCounterFrequency;
    // Unsigned 32-bit difference: right across one wrap of the low half of the counter.
    const std::uint32_t cycles = endCycles - startCycles;
    if (elapsedMicroseconds > 0) {
        FSpeedMHz = static_cast<std::int32_t>(std::nearbyint(cycles / elapsedMicroseconds));
    }
}

bool TProcessorItem::HyperThreadingEnabled() const {
    if (!FFeatures || !FFeatures->HyperThreadingCapable() || FOwner == nullptr ||
        FOwner->CoreCount() == 0) {
        return false;
    }
    return FOwner->ApplThreadCnt() / FOwner->CoreCount() > 1;
}

bool TProcessorItem::TurboBoost() const {
    return FFeatures && FFeatures->TurboBoostAvailable();
}

QString TProcessorItem::FeatureSummary() const {
    return FFeatures ? cpu::FeatureSummary(*FFeatures) : QString();
}

int TProcessorItem::ProcessorNumber() const {
    for (int bit = 0; bit < 32; ++bit) {
        if (TestBit(FAffinityMask, bit)) {
            return bit;
        }
    }
    return -1;
}

void TProcessorItem::AddLogLine(const QString& line) {
    if (FOwner != nullptr) {
        FOwner->AddLogLine(line);
    }
}

}  // namespace kalvo::cpu
