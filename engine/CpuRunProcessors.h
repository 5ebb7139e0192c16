#pragma once

// The run controller's view of the detected processors: the machine's TCPUInfo and the record
// shown on the Processor page. Owned by the front end, which sets the information after every
// detection and says where the chosen processors come from.

#include <functional>

#include "cpu/TCPUInfo.h"
#include "engine/RunProcessors.h"

namespace kalvo {

class CpuRunProcessors final : public RunProcessors {
  public:
    // `info` may be null (before the first detection); `shown` is the Processor page's record.
    void SetInfo(cpu::TCPUInfo* info, int shown);
    // The affinity dialog's choice; without one, every processor of the machine.
    void SetSelectedMask(std::function<std::uint32_t()> selected) {
        selected_ = std::move(selected);
    }

    bool Detected() const override { return info_ != nullptr; }
    std::uint32_t SystemAffinityMask() const override;
    std::uint32_t SelectedMask() const override;
    QString ShownName() const override;
    int ShownSpeedMHz() const override;
    void MeasureShownSpeed() override;
    double ShownTemperature() const override;
    void ReadShownTemperature() override;
    double ShownTjMax() const override;
    bool ShownIsAMD() const override;
    int ShownCoreCount() const override;
    double MaxTemperature() override;
    int ThreadCount() const override;

  private:
    const cpu::TProcessorItem* Shown() const;
    cpu::TProcessorItem* Shown();

    cpu::TCPUInfo* info_ = nullptr;
    int shown_ = 0;
    std::function<std::uint32_t()> selected_;
};

}  // namespace kalvo
