#pragma once

// The texts of the Processor page for one processor record: every panel's value as the page
// shows it, which labels are enabled, the vendor picture and the feature rows. The main window
// fills its controls from this, and `kalvo-cli info` prints it.

#include <QString>
#include <utility>
#include <vector>

#include "cpu/TCPUInfo.h"

namespace kalvo::cpu {

struct FeatureRow {
    QString caption;
    QString description;
    bool present = false;
};

struct ProcessorPage {
    QString name;                                         // NamePanel
    QString family;                                       // IdFamilyPanel
    QString model;                                        // IdModelPanel
    QString stepping;                                     // IdSteppingPanel
    QString extFamily;                                    // IdFamilyExtPanel
    QString extModel;                                     // IdModelExtPanel
    QString thermal;                                      // IdThermalPanel
    QString mnemonic;                                     // FeaturesPanel
    QString speed;                                        // SpeedPanel
    QString turboLabel = QStringLiteral("Turbo Boost:");  // LabelTB
    bool turboLabelEnabled = false;
    QString turbo;                            // TBTEnabledPanel
    bool hyperThreadingLabelEnabled = false;  // LabelHT
    QString hyperThreading;                   // HTTEnabledPanel
    QString sockets;                          // SocketsPanel
    QString cores;                            // CoresPanel
    QString threads;                          // ThreadsPanel
    QString maxPhysicalCores;                 // MaxCoresPanel
    QString maxCacheThreads;                  // MaxThreadsPanel
    QString featureCount;                     // FeatShortPanel: the present rows
    QString vendor;                           // VendorPanel
    int vendorPicture = -1;                   // picture index (the vendor number) or -1 for none
    std::vector<FeatureRow> features;
    QString statusText;  // the status bar's first panel

    // Label and value of every panel, in this order: Identifier, Family, Model, Stepping,
    // Ext Family, Ext Model, Thermal, Mnemonic, ~MHz, Turbo Boost (or Turbo Core),
    // Hyper-Threading, Sockets, Cores, Threads, Max Physical Cores, Max Cache Threads,
    // Features, Vendor Identifier.
    std::vector<std::pair<QString, QString>> Fields() const;
};

QString YesNo(bool flag);

// The page of record `index` of `info`. A processor whose detection failed shows the reason in
// the identifier and nothing else of its own; an index without a record shows only the
// machine-wide counts.
ProcessorPage BuildProcessorPage(const TCPUInfo& info, int index);

}  // namespace kalvo::cpu
