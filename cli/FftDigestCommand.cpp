// kalvo-cli fft-digest: the known-answer digest of the kernel, to compare across machines.

#include <cstdint>
#include <cstdio>

#include "cli/Command.h"
#include "engine/KnownAnswer.h"
#include "fft/FFT.h"

namespace kalvo::cli {

namespace {

// Options may come in any order; a repeated --level or --seed keeps the last value.
int FftDigestCommand(const std::vector<std::string>& args) {
    unsigned long long level = 0, seed = 0;
    bool haveLevel = false, haveSeed = false, normalize = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-normalize") {
            normalize = false;
        } else if (arg == "--level" || arg == "--seed") {
            if (i + 1 >= args.size()) {
                return UsageError(arg + " needs a value");
            }
            const std::string& value = args[++i];
            if (arg == "--level") {
                // The bound is kMaxFFTLevel, so any level this check passes is one the kernel
                // accepts.
                if (!ParseUnsigned(value, kMaxFFTLevel, level)) {
                    return UsageError("--level must be a whole number from 0 to 16");
                }
                haveLevel = true;
            } else {
                // The bound is UINT32_MAX, so the cast to std::uint32_t below keeps every accepted
                // seed unchanged.
                if (!ParseUnsigned(value, UINT32_MAX, seed)) {
                    return UsageError("--seed must be a whole number from 0 to 4294967295");
                }
                haveSeed = true;
            }
        } else {
            return UsageError("unknown argument '" + arg + "'");
        }
    }
    // Checked after the loop because both options can appear anywhere, and neither has a default.
    if (!haveLevel || !haveSeed) {
        return UsageError("fft-digest needs --level and --seed");
    }
    const QString digest =
        FftDigest(static_cast<std::uint16_t>(level), static_cast<std::uint32_t>(seed), normalize);
    // The digest is converted to Latin-1 for printing.
    std::printf("%s\n", digest.toLatin1().constData());
    return 0;
}

const CommandRegistration registration({
    "fft-digest",
    "  kalvo-cli fft-digest --level L --seed S [--no-normalize]\n"
    "      SHA-256 of the kernel's output for the generator's input of seed S (level 0 to 16,\n"
    "      seed 0 to 4294967295); compare it across machines",
    FftDigestCommand,
});

}  // namespace

}  // namespace kalvo::cli
