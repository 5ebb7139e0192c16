#pragma once

// The identification texts of one processor, decoded from its raw CPUID record.

#include <QString>

#include "cpu/CpuidRegs.h"

namespace kalvo::cpu {

// The 12 characters of leaf 0: EBX, EDX, ECX, four each, low byte first.
QString VendorIdText(const CpuidRecord& regs);

// The 48 characters of leaves 80000002h..80000004h (EAX, EBX, ECX, EDX of each, low byte first)
// with one final NUL dropped; empty when the extended maximum is below 80000004h. Blanks, NULs
// and other control characters inside and at the ends are kept: the display trims them.
QString BrandStringText(const CpuidRecord& regs);

// The brand string as it is shown: without blanks and control characters at either end.
QString DisplayName(const QString& brand);

// The signature, then EDX and ECX of leaf 3, each as "XXXX-XXXX", joined by "-"; empty when
// the standard maximum is below 3.
QString SerialNumberText(const CpuidRecord& regs);

}  // namespace kalvo::cpu
