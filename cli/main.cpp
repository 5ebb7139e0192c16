// kalvo-cli: the command-line front end.

#include <QCoreApplication>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "engine/KnownAnswer.h"
#include "fft/FFT.h"

namespace {

constexpr int kUsageError = 2;

const char kUsage[] =
    "usage: kalvo-cli fft-digest --level L --seed S [--no-normalize]\n"
    "\n"
    "  fft-digest   SHA-256 of the kernel's output for the generator's input of seed S\n"
    "               (level 0 to 16, seed 0 to 4294967295); compare it across machines\n";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kalvo-cli: %s\n\n%s", message.c_str(), kUsage);
    return kUsageError;
}

// A whole decimal number within [0, max], or false.
bool ParseUnsigned(std::string_view text, std::uint64_t max, std::uint64_t& value) {
    if (text.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value <= max;
}

int FftDigestCommand(int argc, char** argv) {
    std::uint64_t level = 0, seed = 0;
    bool haveLevel = false, haveSeed = false, normalize = true;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no-normalize") {
            normalize = false;
        } else if (arg == "--level" || arg == "--seed") {
            if (i + 1 >= argc) {
                return UsageError(std::string(arg) + " needs a value");
            }
            const std::string_view value = argv[++i];
            if (arg == "--level") {
                if (!ParseUnsigned(value, kalvo::kMaxFFTLevel, level)) {
                    return UsageError("--level must be a whole number from 0 to 16");
                }
                haveLevel = true;
            } else {
                if (!ParseUnsigned(value, UINT32_MAX, seed)) {
                    return UsageError("--seed must be a whole number from 0 to 4294967295");
                }
                haveSeed = true;
            }
        } else {
            return UsageError("unknown argument '" + std::string(arg) + "'");
        }
    }
    if (!haveLevel || !haveSeed) {
        return UsageError("fft-digest needs --level and --seed");
    }
    const QString digest = kalvo::FftDigest(static_cast<std::uint16_t>(level),
                                            static_cast<std::uint32_t>(seed), normalize);
    std::printf("%s\n", digest.toLatin1().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return UsageError("no command given");
    }
    const std::string_view command = argv[1];
    try {
        if (command == "fft-digest") {
            return FftDigestCommand(argc - 2, argv + 2);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
        return 1;
    }
    return UsageError("unknown command '" + std::string(command) + "'");
}
