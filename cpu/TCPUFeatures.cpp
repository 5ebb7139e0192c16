#include "cpu/TCPUFeatures.h"

#include <stdexcept>

namespace kalvo::cpu {

namespace {
constexpr int kSepBit = 11;
constexpr int kHttBit = 28;
// Intel's SEP bit is false below signature 633h. The comparison takes extended family and model,
// family, model and stepping; the processor type (bits 12 and 13) and the reserved bits 14, 15
// and 28..31 are left out, so a dual-processor 632h part is treated like any other 632h.
constexpr std::uint32_t kSepSignatureMask = 0x0FFF0FFFu;
constexpr std::uint32_t kFirstRealSepSignature = 0x633u;
}  // namespace

TCPUFeatures::TCPUFeatures(const CpuidRecord& regs) {
    if (!regs.Supported()) {
        throw std::runtime_error("CPUID is not supported");
    }
    const CpuidRegs leaf0 = regs.Leaf(0);
    const std::uint32_t maxStandard = leaf0.eax;
    char vendorId[kVendorIdLength];
    FVendor = VendorFromId(VendorIdOf(leaf0, vendorId));

    const CpuidRegs leaf1 = maxStandard != 0 ? regs.Leaf(1) : CpuidRegs{};
    FStdEcx = leaf1.ecx;
    FStdEdx = leaf1.edx;
    FSignature = leaf1.eax;
    FLogicalCount = ExtractBits(leaf1.ebx, 16, 23, true);

    // Leaf 4 subleaf 0 describes the first cache; a type of 0 means there is none to count by.
    const std::uint32_t cache0 = maxStandard >= 4 ? regs.Leaf(4, 0).eax : 0;
    FCoresPerPackage = 1;
    if (FLogicalCount > 0 && ExtractBits(cache0, 0, 4, true) != 0) {
        FCoresPerPackage = ExtractBits(cache0, 26, 31, true) + 1;
    }

    FPowerFlags = maxStandard >= 6 ? regs.Leaf(6).eax : 0;

    // Any non-zero maximum counts as extended leaves being present.
    if (regs.Leaf(kExtendedBase).eax != 0) {
        const CpuidRegs ext1 = regs.Leaf(kExtendedBase + 1);
        FExtEdx = ext1.edx;
        FExtEcx = ext1.ecx;
    }
}

bool TCPUFeatures::HasStdEdx(int bit) const {
    const bool raw = TestBit(FStdEdx, bit);
    if (bit == kSepBit && raw && FVendor == CpuVendor::cvIntel &&
        (FSignature & kSepSignatureMask) < kFirstRealSepSignature) {
        return false;
    }
    return raw;
}

bool TCPUFeatures::TurboBoostAvailable() const {
    return FVendor == CpuVendor::cvIntel && TestBit(FPowerFlags, 1);
}

bool TCPUFeatures::HyperThreadingCapable() const {
    return HasStdEdx(kHttBit) && FCoresPerPackage != 0 && FLogicalCount / FCoresPerPackage > 1;
}

bool TCPUFeatures::GetStdEdxFeature(int bit, TFeatureRecord& record) const {
    return GetFeature(FeatureTable::StdEdx, bit, record);
}

bool TCPUFeatures::GetStdEcxFeature(int bit, TFeatureRecord& record) const {
    return GetFeature(FeatureTable::StdEcx, bit, record);
}

bool TCPUFeatures::GetExtEdxFeature(int bit, TFeatureRecord& record) const {
    return GetFeature(FeatureTable::ExtEdx, bit, record);
}

bool TCPUFeatures::GetExtEcxFeature(int bit, TFeatureRecord& record) const {
    return GetFeature(FeatureTable::ExtEcx, bit, record);
}

bool TCPUFeatures::Has(FeatureTable table, int bit) const {
    switch (table) {
        case FeatureTable::StdEdx:
            return HasStdEdx(bit);
        case FeatureTable::StdEcx:
            return HasStdEcx(bit);
        case FeatureTable::ExtEdx:
            return HasExtEdx(bit);
        case FeatureTable::ExtEcx:
            break;
    }
    return HasExtEcx(bit);
}

}  // namespace kalvo::cpu
