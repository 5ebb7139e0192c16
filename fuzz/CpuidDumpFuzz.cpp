// A recorded CPUID dump: the reader, then the whole detection and the Processor page over it, as
// `kalvo-cli info --cpuid-dump` runs them.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cpu/CpuidDump.h"
#include "cpu/ProcessorPage.h"
#include "cpu/ReplayMachine.h"
#include "cpu/TCPUInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kalvo::cpu::CpuidDump dump;
    try {
        dump = kalvo::cpu::ParseCpuidDump(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const kalvo::cpu::DumpError&) {
        return 0;
    }
    kalvo::cpu::ReplayMachine machine(std::move(dump));
    const kalvo::cpu::TCPUInfo info(machine.Services());
    for (int n = 0; n < info.ProcessorCount() && n < 4; ++n) {
        (void)kalvo::cpu::BuildProcessorPage(info, n);
    }
    return 0;
}
