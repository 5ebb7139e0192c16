#pragma once

// What a run needs of the processor information: the main window answers from its TCPUInfo
// and the processor shown on the Processor tab; tests answer with fixed values.

#include <QString>
#include <cstdint>

namespace kalvo {

class RunProcessors {
  public:
    virtual ~RunProcessors() = default;

    virtual bool Detected() const = 0;
    virtual std::uint32_t SystemAffinityMask() const = 0;
    virtual std::uint32_t SelectedMask() const = 0;  // the affinity dialog's choice

    // The processor shown on the Processor tab.
    virtual QString ShownName() const = 0;
    virtual int ShownSpeedMHz() const = 0;
    virtual void MeasureShownSpeed() = 0;
    virtual double ShownTemperature() const = 0;
    virtual void ReadShownTemperature() = 0;
    virtual double ShownTjMax() const = 0;
    virtual bool ShownIsAMD() const = 0;
    virtual int ShownCoreCount() const = 0;

    // Machine-wide.
    virtual double MaxTemperature() = 0;  // reads every processor
    virtual int ThreadCount() const = 0;
};

}  // namespace kalvo
