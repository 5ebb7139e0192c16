/*
 * Turns one processor record and the machine-wide counts of a TCPUInfo into display texts.
 * BuildProcessorPage fills the record's panels through FillRecord, then counts the present feature
 * rows and adds the socket, core and thread counts. Fields pairs each value with its label for
 * printing.
 */
#include "cpu/ProcessorPage.h"

#include <cmath>

#include "cpu/CpuIdentity.h"

namespace kalvo::cpu {

namespace {

// Uppercase hexadecimal with no prefix or padding, e.g. 26 gives "1A".
QString Hex(unsigned value) {
    return QString::number(value, 16).toUpper();
}

// Rounded to the nearest integer, halves to even.
QString Rounded(double value) {
    return QString::number(static_cast<qint64>(std::nearbyint(value)));
}

void FillRecord(const TProcessorItem& record, ProcessorPage& page) {
    // A non-empty detection error replaces the brand name in the identifier; the panels below are
    // still filled from the record.
    page.name = record.DetectionError().isEmpty()
                    ? DisplayName(record.BrandString())
                    : QStringLiteral("(detection failed: %1)").arg(record.DetectionError());
    page.family = Hex(record.FullFamily());
    page.extFamily = Hex(record.ExtFamily());
    page.model = Hex(record.FullModel());
    page.extModel = Hex(record.ExtModel());
    page.stepping = Hex(record.Stepping());
    page.thermal = Rounded(record.Temperature());
    page.vendor = record.VendorId();
    page.mnemonic = record.FeatureSummary();
    page.turbo = YesNo(record.TurboBoost());
    page.hyperThreading = YesNo(record.HyperThreadingEnabled());
    page.speed = QString::number(record.SpeedMHz());

    const TCPUFeatures* features = record.Features();
    // Without features the page keeps picture -1, both labels disabled, the default turbo label
    // and no feature rows.
    if (features == nullptr) {
        return;
    }
    // Pictures exist for Intel and AMD only; other vendors grey both labels.
    const CpuVendor vendor = features->Vendor();
    if (vendor == CpuVendor::cvIntel || vendor == CpuVendor::cvAMD) {
        // The picture index is the number of the vendor enumerator.
        page.vendorPicture = static_cast<int>(vendor);
        page.turboLabel = vendor == CpuVendor::cvIntel ? QStringLiteral("Turbo Boost:")
                                                       : QStringLiteral("Turbo Core:");
        page.turboLabelEnabled = true;
        page.hyperThreadingLabelEnabled = vendor == CpuVendor::cvIntel;
    }
    TFeatureRecord entry;
    // Rows come in table order, then bit order, one for each bit that has a table entry; `entry`
    // is overwritten by every successful lookup.
    for (const FeatureTable table : kFeatureTables) {
        for (int bit = 0; bit < 32; ++bit) {
            if (GetFeature(table, bit, entry)) {
                page.features.push_back(
                    {entry.Caption, entry.Description, features->Has(table, bit)});
            }
        }
    }
}

}  // namespace

QString YesNo(bool flag) {
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

ProcessorPage BuildProcessorPage(const TCPUInfo& info, int index) {
    ProcessorPage page;
    // An index without a record leaves every record panel empty, so the feature count below is
    // "0".
    if (const TProcessorItem* record = info.Processor(index)) {
        FillRecord(*record, page);
    }
    qsizetype present = 0;
    for (const FeatureRow& row : page.features) {
        present += row.present ? 1 : 0;
    }
    // Counts only present rows, e.g. 40 rows of which 31 are present give "31".
    page.featureCount = QString::number(present);
    page.sockets = QString::number(info.SocketCount());
    page.maxPhysicalCores = QString::number(info.MaxPhysicalCores());
    page.maxCacheThreads = QString::number(info.MaxCacheThreads());
    page.cores = QString::number(info.CoreCount());
    page.threads = QString::number(info.ApplThreadCnt());
    // Example: 8 threads give "Threads: 8".
    page.statusText = QStringLiteral("Threads: ") + page.threads;
    return page;
}

std::vector<std::pair<QString, QString>> ProcessorPage::Fields() const {
    // The turbo row takes its label from turboLabel, so an AMD page prints "Turbo Core:"; this
    // order differs from the member order.
    return {
        {QStringLiteral("Identifier:"), name},
        {QStringLiteral("Family:"), family},
        {QStringLiteral("Model:"), model},
        {QStringLiteral("Stepping:"), stepping},
        {QStringLiteral("Ext Family:"), extFamily},
        {QStringLiteral("Ext Model:"), extModel},
        {QStringLiteral("Thermal:"), thermal},
        {QStringLiteral("Mnemonic:"), mnemonic},
        {QStringLiteral("~MHz:"), speed},
        {turboLabel, turbo},
        {QStringLiteral("Hyper-Threading:"), hyperThreading},
        {QStringLiteral("Sockets:"), sockets},
        {QStringLiteral("Cores:"), cores},
        {QStringLiteral("Threads:"), threads},
        {QStringLiteral("Max Physical Cores:"), maxPhysicalCores},
        {QStringLiteral("Max Cache Threads:"), maxCacheThreads},
        {QStringLiteral("Features:"), featureCount},
        {QStringLiteral("Vendor Identifier:"), vendor},
    };
}

}  // namespace kalvo::cpu
