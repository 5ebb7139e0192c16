// The "Mnemonic" line: the short names of the present features in a fixed order, with the
// families of related names folded together (SSE SSE2 SSE3 -> SSE-123).

#include <optional>

#include "cpu/TCPUFeatures.h"

namespace kalvo::cpu {

namespace {

struct SummaryEntry {
    const char* text;                 // appended with its trailing blank
    std::optional<CpuVendor> vendor;  // only for this vendor; every vendor when empty
    FeatureTable table;
    int bit;
};

constexpr auto kAny = std::nullopt;
constexpr auto kIntel = CpuVendor::cvIntel;
constexpr auto kAmd = CpuVendor::cvAMD;
using enum FeatureTable;

// clang-format off
// In the order of the line.
//   text        vendor  register bit
const SummaryEntry kSummary[] = {
    {"HV ",     kAny,   StdEcx, 31},
    {"VME ",    kAny,   StdEdx,  1},
    {"VMX ",    kAny,   StdEcx,  5},
    {"PAE ",    kAny,   StdEdx,  6},
    {"SSE ",    kAny,   StdEdx, 25},
    {"SSE2 ",   kAny,   StdEdx, 26},
    {"SSE3 ",   kAny,   StdEcx,  0},
    {"SSE4A ",  kAny,   ExtEcx,  6},
    {"SSE41 ",  kAny,   StdEcx, 19},
    {"SSE42 ",  kAny,   StdEcx, 20},
    {"SSE5 ",   kAny,   ExtEcx, 11},
    {"SSSE3 ",  kAny,   StdEcx,  9},
    {"MMX ",    kIntel, StdEdx, 23},
    {"TM ",     kIntel, StdEdx, 29},
    {"TM2 ",    kIntel, StdEcx,  8},
    {"IA64 ",   kIntel, StdEdx, 30},
    {"EM64T ",  kIntel, ExtEdx, 29},
    {"EST ",    kIntel, StdEcx,  7},
    {"XN ",     kIntel, ExtEdx, 20},
    {"MMX ",    kAmd,   StdEdx, 23},
    {"MMXE ",   kAmd,   ExtEdx, 22},
    {"3DNow! ", kAmd,   ExtEdx, 31},
    {"3DNowE ", kAmd,   ExtEdx, 30},
    {"3DNowP ", kAmd,   ExtEcx,  8},
    {"ND ",     kAmd,   ExtEdx, 20},
};
// clang-format on

// The families folded, in this order: {stem, suffix of the first member}.
const char* const kRuns[][2] = {{"SSE", "1"}, {"TM", "1"}, {"VM", ""}, {"MMX", ""}, {"3DNow", ""}};

}  // namespace

QString CompactFeatureRun(const QString& text, const QString& stem, const QString& suffix) {
    const QString key = QLatin1Char(' ') + stem;
    const qsizetype first = text.indexOf(key);
    if (first < 0 || !text.mid(first + 1).contains(key)) {
        return text;
    }
    // Dropping every key leaves what followed each stem in place, so the rests join up.
    QString result = text;
    result.remove(key);
    return result.insert(first, key + QLatin1Char('-') + suffix);
}

QString FeatureSummary(const TCPUFeatures& features) {
    QString text = QStringLiteral(" ");
    for (const SummaryEntry& entry : kSummary) {
        if ((!entry.vendor || *entry.vendor == features.Vendor()) &&
            features.Has(entry.table, entry.bit)) {
            text += QLatin1String(entry.text);
        }
    }
    for (const auto& run : kRuns) {
        text = CompactFeatureRun(text, QLatin1String(run[0]), QLatin1String(run[1]));
    }
    return text.trimmed();
}

}  // namespace kalvo::cpu
