#pragma once

// Recorded CPUID and MSR dumps of real processors, in the text format of the EVEREST and AIDA64
// programs (every version of it that the test data holds):
//
//   ------[ Logical CPU #0 ]------                  older section header
//   ------[ CPUID Registers / Logical CPU #0 ]------ newer section header
//   CPUID 00000004: 04000121-01C0003F-0000003F-00000001 [SL 00] [L1D: 32 KB]
//       leaf: EAX-EBX-ECX-EDX, then annotations; "[SL nn]" names the subleaf in hex
//   CPUID 00000004: 04000122-...                   the same leaf again without "[SL": next subleaf
//   CPUID 00000001 00200F31-00020800-...           bare files: no header, blank-line separated
//   ------[ MSR Registers ]------                  one section for the machine (older), or
//   ------[ MSR Registers / Logical CPU #3 ]------ one per processor (newer)
//   MSR 0000019C: 0000-0000-882C-0000 [S200]       64 bits, highest 16-bit group first; a
//                                                  repeated register keeps its last line
//   MSR 00000049: < FAILED >                       a register that could not be read
//   CPU Type          : ..., 2933 MHz (11 x 267)   the stated clock (header)

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/CpuidRegs.h"

namespace kalvo::cpu {

// Model-specific registers by number; an empty value is a register printed as unreadable.
using MsrValues = std::map<std::uint32_t, std::optional<std::uint64_t>>;

struct DumpedProcessor {
    CpuidRecord cpuid;
    MsrValues msrs;  // this processor's own MSR section
};

struct CpuidDump {
    QString vendorId;                         // "CPUID Manufacturer"
    QString brand;                            // "CPUID CPU Name"
    std::optional<std::uint32_t> revision;    // "CPUID Revision"
    int statedMHz = 0;                        // the clock of the "CPU Type" line, 0 when none
    std::vector<DumpedProcessor> processors;  // index = logical processor number
    MsrValues sharedMsrs;                     // an MSR section that names no processor
    bool hasMsrSection = false;

    // The MSRs recorded for `processor`: its own section, else the section of the whole dump
    // (which the older programs read on one unnamed processor); nullptr when there is none.
    const MsrValues* MsrsOf(int processor) const;
};

// A dump that cannot be read or parsed. what() names the file and, where there is one, the line:
// "<file>:<line>: <reason>".
class DumpError : public std::runtime_error {
  public:
    DumpError(const std::string& file, int line, const std::string& reason);
    int Line() const { return line_; }

  private:
    int line_;
};

CpuidDump ParseCpuidDump(std::string_view text, const std::string& fileName);
CpuidDump LoadCpuidDump(const std::string& path);

}  // namespace kalvo::cpu
