/*
 * Maps each bit of the four CPUID feature registers to a fixed name, caption and description, held
 * in four constant 32-entry tables. TableOf picks the table for a FeatureTable value. GetFeature
 * copies one entry into a TFeatureRecord, converting each text from UTF-8, and reports whether the
 * entry is a real feature. Reserved bits all use one shared entry, kReserved, and an entry is
 * judged reserved by its name alone, so any entry named "RSVD" counts as reserved. The two
 * extended tables are built at compile time with every entry reserved.
 */
#include "cpu/FeatureTables.h"

#include <array>
#include <string_view>

namespace kalvo::cpu {

namespace {

// The texts are UTF-8: three of them hold the registered-trademark sign.
struct FeatureText {
    // The short mnemonic; GetFeature compares it with kReservedName to decide whether the entry is
    // a feature.
    const char* name;
    // The one-line title of the feature, copied into TFeatureRecord::Caption.
    const char* caption;
    // The full sentence copied into TFeatureRecord::Description.
    const char* description;
};

// The single entry used for every reserved bit; its name must stay equal to kReservedName, or
// GetFeature would report reserved bits as features.
constexpr FeatureText kReserved = {"RSVD", "Reserved", "Do not count on the value."};
// The comparison is by content through string_view, so an entry only needs the same text, not the
// same pointer, to count as reserved.
constexpr std::string_view kReservedName = "RSVD";

using Table = std::array<FeatureText, 32>;

// clang-format off
// Leaf 1, EDX.  bit   {name, caption, description}
constexpr Table kStdEdx = {{
    /*  0 */ {"FPU", "Floating-point unit on-Chip",
               "The processor contains a FPU that supports the Intel387 floating-point "
               "instruction set."},
    /*  1 */ {"VME", "Virtual Mode Extension",
               "The processor supports virtual-8086 mode extentions."},
    /*  2 */ {"DE", "Debugging Extension",
               "The processor supports I/O breakpoints, CR4.DE bit debug extentions and trapping "
               "of access to DR4 and DR5 registers."},
    /*  3 */ {"PSE", "Page Size Extension",
               "The processor supports 4-MB pages."},
    /*  4 */ {"TSC", "Time Stamp Counter",
               "The RDTSC instruction is supported including the CR4.TSD bit for access/privilege "
               "control."},
    /*  5 */ {"MSR", "Model Specific Registers",
               "Model specific registers are implemented with the RDMSR, WRMSR instructions."},
    /*  6 */ {"PAE", "Physical Address Extension",
               "Physical addresses greater than 32 bits are supported."},
    /*  7 */ {"MCE", "Machine-Check Exception",
               "Machine-check exception, INT18, and the CR4.MCE enable bit are supported."},
    /*  8 */ {"CX8", "CMPXCHG8 Instruction",
               "The compare and exchange 8-bytes instruction is supported."},
    /*  9 */ {"APIC", "On-chip APIC Hardware",
               "The processor contains a software-accessible local APIC."},
    /* 10 */ kReserved,
    /* 11 */ {"SEP", "Fast System Call",
               "The processor supports SYSENTER and SYSEXIT instructions."},
    /* 12 */ {"MTRR", "Memory Type Range Registers",
               "The processor supports MTRR_CAP register and others."},
    /* 13 */ {"PGE", "Page Global Enable",
               "The global bit in the page directory entries (PDEs) and page table entries (PTEs) "
               "is supported, controlled by CR4.PGE."},
    /* 14 */ {"MCA", "Machine-Check Architecture",
               "The processor supports MCG_CAP register."},
    /* 15 */ {"CMOV", "Conditional Move Instruction",
               "The processor supports CMOVcc, and if the feature flag (bit 0) is also set, "
               "supports FCMOVCC and FCOMI instructions."},
    /* 16 */ {"PAT", "Page Attribute Table",
               "This feature augments the MTRRs registers, allowing an OS to specify attributes "
               "of memory on 4K granularity."},
    /* 17 */ {"PSE-36", "36-bit Page Size Extension",
               "The processor supports 4-MB pages, addressing physical memory beyond 4-GB. This "
               "alters physical addresses bits."},
    /* 18 */ {"PSN", "Processor serial number is present and enabled",
               "The processor supports the 96-bit processor serial number feature, and the "
               "feature is enabled."},
    /* 19 */ {"CLFSH", "CLFLUSH Instruction",
               "The processor supports CLFLUSH instruction."},
    /* 20 */ kReserved,
    /* 21 */ {"DS", "Debug Store",
               "The processor supports the ability to write debug information into a memory "
               "resident buffer, used by BTS and PEBS."},
    /* 22 */ {"ACPI", "Thermal Monitor and Software Controlled Clock Facilities",
               "Internal MSRs allow processor temperature to be monitored and performance to be "
               "modulated under software control."},
    /* 23 */ {"MMX", "MMX technology",
               "The processor supports the MMX technology instruction set extentions to Intel "
               "Architecture."},
    /* 24 */ {"FXSR", "FXSAVE and FXSTOR Instructions",
               "The processor supports fast save and restore of the floating point context. "
               "CR4.OSFXSR is available for an OS."},
    /* 25 */ {"SSE", "Streaming SIMD Extensions",
               "The processor supports the Streaming SIMD Extensions to the Intel Architecture."},
    /* 26 */ {"SSE2", "Streaming SIMD Extensions 2",
               "The processor supports the Streaming SIMD Extensions 2 instructions."},
    /* 27 */ {"SS", "Self-Snoop",
               "The processor supports the management of conflicting memory types and can snoop "
               "its own cache structure."},
    /* 28 */ {"HTT", "Multi-Threading",
               "The physical processor package is capable of supporting more than one logical "
               "processor."},
    /* 29 */ {"TM", "Thermal Monitor",
               "The processor implements the automatic thermal control circuitry (TCC)."},
    /* 30 */ {"IA64", "IA64 Capabilities",
               "The processor supports 64-bit instructions set extentions to Intel Architecture."},
    /* 31 */ {"PBE", "Pending Break Enable",
               "The processor supports the use of the FERR#/PBE# pin when the processor is in the "
               "stop-clock state (STPCLK#)."},
}};

// Leaf 1, ECX.  bit   {name, caption, description}
constexpr Table kStdEcx = {{
    /*  0 */ {"SSE3", "Streaming SIMD Extensions 3",
               "The processor supports the Streaming SIMD Extensions 3 instructions."},
    /*  1 */ {"PCLMULDQ", "PCLMULDQ Instruction",
               "The processor supports PCLMULDQ instruction."},
    /*  2 */ {"DTES64", "64-Bit Debug Store",
               "The processor has the ability to write a history of the 64-bit branch to and from "
               "addresses into a memory buffer."},
    /*  3 */ {"MONITOR", "MONITOR/MWAIT",
               "The processor supports the MONITOR and MWAIT instructions."},
    /*  4 */ {"DS-CPL", "CPL Qualified Debug Store",
               "The processor supports the extensions to the Debug Store feature to allow for "
               "branch message storage qualified by CPL."},
    /*  5 */ {"VMX", "Virtual Machine Extensions",
               "The processor supports Intel® Virtualization Technology."},
    /*  6 */ {"SMX", "Safer Mode Extensions",
               "The processor supports Intel® Trusted Execution Technology."},
    /*  7 */ {"EST", "Enhanced Intel SpeedStep® Technology",
               "The processor supports Enhanced Intel SpeedStep Technology and the IA32_PERF_STS "
               "and IA32_PERF_CTL registers."},
    /*  8 */ {"TM2", "Thermal Monitor 2",
               "The processor implements the Thermal Monitor 2 thermal control circuit (TCC)."},
    /*  9 */ {"SSSE3", "Supplemental Streaming SIMD Extensions 3",
               "The processor supports the Supplemental Streaming SIMD Extensions 3 instructions."},
    /* 10 */ {"CNXT-ID", "L1 Context ID",
               "The L1 data cache mode can be set to either adaptive mode or shared mode by the "
               "BIOS."},
    /* 11 */ kReserved,
    /* 12 */ kReserved,
    /* 13 */ {"CX16", "CMPXCHG16B",
               "This processor supports the CMPXCHG16B instruction."},
    /* 14 */ {"xTPR", "xTPR Update Control",
               "The processor supports the ability to disable sending Task Priority messages via "
               "bit 23 of IA32_MISC_ENABLE MSR."},
    /* 15 */ {"PDCM", "Perfmon and Debug Capability",
               "The processor supports the Performance Capabilities MSR. IA32_PERF_CAPABILITIES "
               "register is MSR 345h."},
    /* 16 */ kReserved,
    /* 17 */ kReserved,
    /* 18 */ {"DCA", "Direct Cache Access",
               "The processor supports the ability to prefetch data from a memory mapped device."},
    /* 19 */ {"SSE4.1", "Streaming SIMD Extensions 4.1",
               "The processor supports the Streaming SIMD Extensions 4.1 instructions."},
    /* 20 */ {"SSE4.2", "Streaming SIMD Extensions 4.2",
               "The processor supports the Streaming SIMD Extensions 4.2 instructions."},
    /* 21 */ {"x2APIC", "Extended xAPIC Support",
               "The processor supports x2APIC feature."},
    /* 22 */ {"MOVBE", "MOVBE Instruction",
               "The processor supports MOVBE instruction."},
    /* 23 */ {"POPCNT", "POPCNT Instruction",
               "The processor supports the POPCNT instruction."},
    /* 24 */ kReserved,
    /* 25 */ {"AES", "AES Instruction",
               "The processor supports AES instruction."},
    /* 26 */ {"XSAVE", "XSAVE/XSTOR States",
               "The processor supports the XSETBV/XGETBV instructions, and the "
               "XFEATURE_ENABLED_MASK register (XCR0)."},
    /* 27 */ {"OSXSAVE", "OS-Enabled Extended State Management",
               "The OS has enabled XSETBV/XGETBV instructions and support for processor ext. "
               "state management using XSAVE/XRSTOR."},
    /* 28 */ kReserved,
    /* 29 */ kReserved,
    /* 30 */ kReserved,
    /* 31 */ kReserved,
}};
// clang-format on

constexpr Table AllReserved() {
    // Value-initialisation leaves every pointer null; the loop below overwrites all 32 entries, so
    // no null text can reach QString::fromUtf8.
    Table table{};
    for (FeatureText& entry : table) {
        entry = kReserved;
    }
    // Because the function is constexpr and used in constant initialisers, each table is produced
    // at compile time.
    return table;
}

// Leaf 80000001h: no bit is described.
constexpr Table kExtEdx = AllReserved();
// As with kExtEdx, GetFeature returns false for each of its 32 bits while still filling the record
// with the reserved texts.
constexpr Table kExtEcx = AllReserved();

// Returns a reference to static storage, so the result outlives the call; StdEdx and StdEcx
// describe leaf 1, and the other two describe leaf 80000001h.
const Table& TableOf(FeatureTable table) {
    switch (table) {
        case FeatureTable::StdEdx:
            return kStdEdx;
        case FeatureTable::StdEcx:
            return kStdEcx;
        case FeatureTable::ExtEdx:
            return kExtEdx;
        case FeatureTable::ExtEcx:
            // Leads to the return below, which also serves any value outside the four enumerators,
            // so a table is always returned.
            break;
    }
    return kExtEcx;
}

}  // namespace

// All three fields are filled for every input, so a caller can show the reserved texts even when
// the result is false.
bool GetFeature(FeatureTable table, int bit, TFeatureRecord& record) {
    // The range test guards the array index: bit 32 or bit -1 selects kReserved instead of reading
    // past the 32-entry table, and the call then returns false. For StdEcx and bit 5 the entry is
    // VMX.
    const FeatureText& text = bit >= 0 && bit < 32 ? TableOf(table)[bit] : kReserved;
    // fromUtf8 keeps intact the registered-trademark signs in the StdEcx entries for bits 5, 6 and
    // 7.
    record.Name = QString::fromUtf8(text.name);
    record.Caption = QString::fromUtf8(text.caption);
    record.Description = QString::fromUtf8(text.description);
    // For StdEdx bit 10 the name is RSVD and the result is false; for StdEdx bit 0, named FPU, the
    // result is true.
    return std::string_view(text.name) != kReservedName;
}

}  // namespace kalvo::cpu
