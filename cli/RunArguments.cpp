/*
 * Turns the arguments of the test and bench commands into TestSettings and BenchSettings, and
 * supplies ParseUnsigned, which the other commands use too. Each parser walks the arguments once,
 * and OptionValue moves the index past an option's value so the loop never reads that value as an
 * option. Durations become seconds and processor lists become 32-bit masks; ProcessorNumbers turns
 * a mask back into numbers. Every rejection throws UsageProblem, so the parsers return only
 * complete settings.
 */
#include "cli/RunArguments.h"

#include <charconv>

#include "cli/Command.h"

namespace kalvo::cli {

// An empty text is rejected here, before from_chars sees it.
bool ParseUnsigned(const std::string& text, unsigned long long max, unsigned long long& value) {
    if (text.empty()) {
        return false;
    }
    // from_chars accepts only decimal digits: no sign, no leading space and no "0x". On an
    // overflowing number it reports an error and leaves value unchanged.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All three must hold: no overflow, no trailing characters ("12x" stops at 'x') and not above
    // max. A false result can still leave value changed, as with "40" against a max of 31.
    return error == std::errc() && end == text.data() + text.size() && value <= max;
}

namespace {

constexpr int kLastProcessor = 31;  // the run controller's masks have 32 bits

struct DurationUnit {
    char suffix;
    std::uint64_t seconds;
};
// Tried in this order, and only against the last character, so "5m" is 5 times 60 seconds and a
// bare "5" matches no unit and stays 5 seconds.
constexpr DurationUnit kDurationUnits[] = {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
// 100 years of 365 days: 3,153,600,000 seconds.
constexpr unsigned long long kLongestDuration = 100ull * 365 * 86400;

// The value after option args[i]; moves i onto it.
const std::string& OptionValue(const std::vector<std::string>& args, std::size_t& i) {
    // An empty next argument counts as missing too, so "--log ''" fails here and not later when
    // the file is opened.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        throw UsageProblem(args[i] + " needs a value");
    }
    return args[++i];
}

QString FileName(const std::vector<std::string>& args, std::size_t& i) {
    return QString::fromLocal8Bit(OptionValue(args, i));
}

}  // namespace

// "forever" is checked before any suffix is stripped, and 0 is the value TestSettings reads as
// "until interrupted".
std::uint64_t ParseDuration(const std::string& text) {
    if (text == "forever") {
        return 0;
    }
    std::uint64_t unit = 1;
    std::string number = text;
    for (const DurationUnit& candidate : kDurationUnits) {
        if (!number.empty() && number.back() == candidate.suffix) {
            unit = candidate.seconds;
            // Only one suffix is removed, so "5ss" leaves "5s" and fails as a number. A lone "s"
            // leaves an empty number, which ParseUnsigned rejects.
            number.pop_back();
            break;
        }
    }
    unsigned long long count = 0;
    // The bound is divided by the unit so that count * unit never passes kLongestDuration:
    // "36500d" is allowed, "36501d" is not. A count of 0 is rejected because 0 means forever.
    if (!ParseUnsigned(number, kLongestDuration / unit, count) || count == 0) {
        throw UsageProblem(
            "--duration must be 'forever' or a whole number of seconds, optionally ending in s, "
            "m, h or d (30s, 5m, 2h, 1d)");
    }
    return count * unit;
}

std::uint32_t ParseProcessorList(const std::string& text) {
    // Built once so that every malformed item throws the same message.
    const UsageProblem problem(
        "--cpus takes processor numbers from 0 to 31 and ranges, such as "
        "0-3,6");
    std::uint32_t mask = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // When no comma is left, comma is npos, so comma - from is huge and substr takes the rest
        // of the text.
        const std::string item = text.substr(from, comma - from);
        const std::size_t dash = item.find('-');
        unsigned long long first = 0, last = 0;
        // With no dash, dash is npos and the whole item is the first number. An empty item, as
        // from "1,,2" or a trailing comma, fails here.
        if (!ParseUnsigned(item.substr(0, dash), kLastProcessor, first)) {
            throw problem;
        }
        last = first;
        // "5-3" and "3-" are rejected. A single number leaves last equal to first, so the loop
        // below sets one bit.
        if (dash != std::string::npos &&
            (!ParseUnsigned(item.substr(dash + 1), kLastProcessor, last) || last < first)) {
            throw problem;
        }
        for (unsigned long long n = first; n <= last; ++n) {
            // n is at most 31, so the shift stays inside 32 bits. "0-3,6" gives bits 0 to 3 and 6,
            // mask 0x4F. Overlapping items just set the same bits again.
            mask |= std::uint32_t{1} << n;
        }
        if (comma == std::string::npos) {
            return mask;
        }
        from = comma + 1;
    }
}

std::vector<int> ProcessorNumbers(std::uint32_t mask) {
    std::vector<int> numbers;
    // Scans all 32 bit positions, so a mask of 0 gives an empty list.
    for (int n = 0; n <= kLastProcessor; ++n) {
        if (mask & (std::uint32_t{1} << n)) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

TestSettings ParseTestArguments(const std::vector<std::string>& args) {
    TestSettings settings;
    // An option given twice keeps its last value, because each match overwrites the field.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-error-checks") {
            settings.errorChecks = false;
        } else if (arg == "--stop-on-error") {
            settings.stopOnError = true;
        } else if (arg == "--no-high-priority") {
            settings.highPriority = false;
        } else if (arg == "--duration") {
            // OptionValue moves i onto the value, so the loop's ++i goes on with the argument
            // after it.
            settings.seconds = ParseDuration(OptionValue(args, i));
        } else if (arg == "--cpus") {
            settings.processors = ParseProcessorList(OptionValue(args, i));
        } else if (arg == "--log") {
            settings.logFile = FileName(args, i);
        } else if (arg == "--json") {
            settings.jsonFile = FileName(args, i);
        } else {
            throw UsageProblem("unknown argument '" + arg + "'");
        }
    }
    return settings;
}

BenchSettings ParseBenchArguments(const std::vector<std::string>& args) {
    BenchSettings settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--publish") {
            settings.publish = true;
        } else if (arg == "--no-host") {
            settings.leaveOutHost = true;
        } else if (arg == "--name" || arg == "--mail") {
            const QString value = QString::fromLocal8Bit(OptionValue(args, i));
            // The upload dialog takes at most 32 characters in either field.
            if (value.size() > 32) {
                throw UsageProblem(arg + " takes at most 32 characters");
            }
            (arg == "--name" ? settings.name : settings.mail) = value;
        } else if (arg == "--log") {
            settings.logFile = FileName(args, i);
        } else if (arg == "--json") {
            settings.jsonFile = FileName(args, i);
        } else {
            throw UsageProblem("unknown argument '" + arg + "'");
        }
    }
    // Checked after the loop, so "--name N --publish" is accepted in either order.
    if (!settings.publish &&
        (settings.leaveOutHost || !settings.name.isEmpty() || !settings.mail.isEmpty())) {
        throw UsageProblem("--name, --mail and --no-host go with --publish");
    }
    return settings;
}

}  // namespace kalvo::cli
