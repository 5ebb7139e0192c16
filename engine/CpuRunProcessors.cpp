/*
 * Gives the run engine one shown processor record and the machine counts of a TCPUInfo held by
 * pointer and set through SetInfo. While no info is set, every accessor returns 0, nullptr or an
 * empty string, and an out-of-range shown index gets the same fallbacks through Processor's range
 * check.
 */
#include "engine/CpuRunProcessors.h"

#include "cpu/ProcessorPage.h"

namespace kalvo {

// The index is not checked here; an invalid one only makes Shown() return nullptr.
void CpuRunProcessors::SetInfo(cpu::TCPUInfo* info, int shown) {
    info_ = info;
    shown_ = shown;
}

const cpu::TProcessorItem* CpuRunProcessors::Shown() const {
    return info_ ? info_->Processor(shown_) : nullptr;
}

cpu::TProcessorItem* CpuRunProcessors::Shown() {
    return info_ ? info_->Processor(shown_) : nullptr;
}

std::uint32_t CpuRunProcessors::SystemAffinityMask() const {
    return info_ ? info_->SystemAffinityMask() : 0;
}

// The selection callback, when set, takes precedence; otherwise the whole system mask is used, or
// 0 without info.
std::uint32_t CpuRunProcessors::SelectedMask() const {
    return selected_ ? selected_() : SystemAffinityMask();
}

// The page is rebuilt on each call, so the name follows the record's current state.
QString CpuRunProcessors::ShownName() const {
    return info_ ? cpu::BuildProcessorPage(*info_, shown_).name : QString();
}

int CpuRunProcessors::ShownSpeedMHz() const {
    const cpu::TProcessorItem* shown = Shown();
    return shown ? shown->SpeedMHz() : 0;
}

void CpuRunProcessors::MeasureShownSpeed() {
    if (cpu::TProcessorItem* shown = Shown()) {
        shown->MeasureSpeed();
    }
}

double CpuRunProcessors::ShownTemperature() const {
    const cpu::TProcessorItem* shown = Shown();
    return shown ? shown->Temperature() : 0;
}

void CpuRunProcessors::ReadShownTemperature() {
    if (cpu::TProcessorItem* shown = Shown()) {
        shown->ReadTemperature();
    }
}

double CpuRunProcessors::ShownTjMax() const {
    const cpu::TProcessorItem* shown = Shown();
    return shown ? shown->TjMax() : 0;
}

// False when there is no record, no feature snapshot, or a vendor other than AMD.
bool CpuRunProcessors::ShownIsAMD() const {
    const cpu::TProcessorItem* shown = Shown();
    return shown && shown->Features() && shown->Features()->Vendor() == cpu::CpuVendor::cvAMD;
}

int CpuRunProcessors::ShownCoreCount() const {
    return info_ ? info_->CoreCount() : 0;
}

// Rereads every record's temperature, not only the shown one.
double CpuRunProcessors::MaxTemperature() {
    return info_ ? info_->MaxTemperature() : 0;
}

int CpuRunProcessors::ThreadCount() const {
    return info_ ? info_->ApplThreadCnt() : 0;
}

}  // namespace kalvo
