#pragma once

// The options of `kalvo-cli test` and `kalvo-cli bench` as the command line gives them. Reading
// them needs no machine: whether the named processors exist is checked when the run starts.

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalvo::cli {

// A command line the program cannot act on; the message says why. main() prints it with the
// usage and exits with kUsageError.
class UsageProblem : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TestSettings {
    std::uint64_t seconds = 300;   // 0 = until interrupted ("forever")
    std::uint32_t processors = 0;  // bit n = processor n; 0 = every processor of the machine
    bool errorChecks = true;
    bool stopOnError = false;
    bool highPriority = true;
    QString logFile;   // empty = none
    QString jsonFile;  // empty = none
};

struct BenchSettings {
    bool publish = false;
    QString name;
    QString mail;
    bool leaveOutHost = false;
    QString logFile;
    QString jsonFile;
};

// "30s", "5m", "2h", "1d", a bare number of seconds, or "forever" (0). Throws UsageProblem.
std::uint64_t ParseDuration(const std::string& text);

// "0-3,6": processor numbers and ascending ranges, each from 0 to 31, separated by commas.
// Throws UsageProblem.
std::uint32_t ParseProcessorList(const std::string& text);

// The processors of `mask` in ascending order.
std::vector<int> ProcessorNumbers(std::uint32_t mask);

// Throw UsageProblem for anything they do not accept.
TestSettings ParseTestArguments(const std::vector<std::string>& args);
BenchSettings ParseBenchArguments(const std::vector<std::string>& args);

}  // namespace kalvo::cli
