// kalvo-cli info: what the Processor page shows, for this machine or for a recorded dump.

#include <cstdio>
#include <memory>
#include <optional>

#include "cli/Command.h"
#include "cpu/CpuidDump.h"
#include "cpu/HardwareDriver.h"
#include "cpu/HostMachine.h"
#include "cpu/ProcessorPage.h"
#include "cpu/ReplayMachine.h"

namespace kalvo::cli {

namespace {

// Converts to UTF-8 for standard output, one line per call.
void PrintLine(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
}

// Prints each field as label, a space and value, then one "[x]" or "[ ]" line for each feature
// row.
void PrintPage(const cpu::ProcessorPage& page) {
    for (const auto& [label, value] : page.Fields()) {
        PrintLine(label + QLatin1Char(' ') + value);
    }
    for (const cpu::FeatureRow& row : page.features) {
        PrintLine((row.present ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + row.caption);
    }
}

// Returns 0 on success, kUsageError for bad arguments or an unreadable dump.
int InfoCommand(const std::vector<std::string>& args) {
    unsigned long long processor = 0;
    std::optional<std::string> dumpFile;
    bool debug = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--debug") {
            debug = true;
        } else if (arg == "--processor" || arg == "--cpuid-dump") {
            if (i + 1 >= args.size()) {
                return UsageError(arg + " needs a value");
            }
            const std::string& value = args[++i];
            if (arg == "--cpuid-dump") {
                dumpFile = value;
            } else if (!ParseUnsigned(value, cpu::TCPUInfo::kMaxProcessors - 1, processor)) {
                return UsageError("--processor must be a whole number from 0 to 31");
            }
        } else {
            return UsageError("unknown argument '" + arg + "'");
        }
    }

    // The machine stands behind the detection; the dump's replay, or this machine with the
    // hardware-access library loaded for the time of the command.
    std::unique_ptr<cpu::ReplayMachine> replay;
    // The driver is declared before host, so host, which is built on it, is destroyed first when
    // the function returns.
    cpu::HardwareDriver driver;
    std::unique_ptr<cpu::HostMachine> host;
    cpu::ProcessorServices services;
    if (dumpFile) {
        try {
            // A dump that cannot be loaded counts as bad usage and ends the command with
            // kUsageError.
            replay = std::make_unique<cpu::ReplayMachine>(cpu::LoadCpuidDump(*dumpFile));
        } catch (const cpu::DumpError& e) {
            std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
            return kUsageError;
        }
        // replay stays alive until the function returns, so the services taken from it remain
        // usable by info.
        services = replay->Services();
    } else {
        // The driver is loaded only for the live machine; a dump replay needs no hardware access.
        driver.DriverLoad();  // without it there are no register temperatures, and no message
        host = std::make_unique<cpu::HostMachine>(driver);
        services = host->Services();
    }

    const cpu::TCPUInfo info(services);
    // The cast is harmless because processor was already limited to 31 above.
    if (static_cast<int>(processor) >= info.ProcessorCount()) {
        return UsageError("--processor must be below the number of processors, " +
                          std::to_string(info.ProcessorCount()));
    }
    PrintPage(cpu::BuildProcessorPage(info, static_cast<int>(processor)));
    if (debug) {
        // An empty line keeps the page apart from the detection log.
        PrintLine(QString());
        PrintLine(info.Log());
    }
    return 0;
}

const CommandRegistration registration({
    "info",
    "  kalvo-cli info [--processor N] [--cpuid-dump FILE] [--debug]\n"
    "      what the Processor page shows for logical processor N (default 0) of this machine,\n"
    "      or of the processors of a recorded CPUID dump; --debug adds the detection log",
    InfoCommand,
});

}  // namespace

}  // namespace kalvo::cli
