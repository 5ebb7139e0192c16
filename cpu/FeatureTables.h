#pragma once

// The fixed description of every feature bit of the four CPUID feature registers: a short name,
// a caption for the feature list and one sentence for the details line. Reserved bits read
// "RSVD" / "Reserved" / "Do not count on the value.".

#include <QString>

namespace kalvo::cpu {

struct TFeatureRecord {
    QString Name;         // at most 20 characters
    QString Caption;      // at most 110 characters
    QString Description;  // at most 120 characters
};

// The four tables, indexed by bit number.
enum class FeatureTable {
    StdEdx,  // leaf 1, EDX
    StdEcx,  // leaf 1, ECX
    ExtEdx,  // leaf 80000001h, EDX: every bit reserved
    ExtEcx,  // leaf 80000001h, ECX: every bit reserved
};

constexpr FeatureTable kFeatureTables[] = {FeatureTable::StdEdx, FeatureTable::StdEcx,
                                           FeatureTable::ExtEdx, FeatureTable::ExtEcx};

// Copies entry `bit` of `table` into `record` (also for a reserved entry) and returns whether
// the entry is a feature, that is, not reserved. A bit outside 0..31 reads as reserved.
bool GetFeature(FeatureTable table, int bit, TFeatureRecord& record);

}  // namespace kalvo::cpu
