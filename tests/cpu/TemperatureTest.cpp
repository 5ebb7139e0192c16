// Temperature reading: the Intel tjMax rules and digital readout, the AMD PCI registers, the
// kernel's sensors where the registers give nothing, and the recorded dumps' MSR values.

#include <gtest/gtest.h>

#include <QStringList>

#include "cpu/ReplayMachine.h"
#include "cpu/TCPUInfo.h"
#include "platform/HwmonSensors.h"
#include "tests/cpu/CpuidTestSupport.h"
#include "tests/cpu/FakeMachine.h"

namespace kalvo::cpu {
namespace {

using test::CacheLeafEax;
using test::FakeMachine;
using test::kHttBit;
using test::Leaf1Ebx;
using test::VendorLeaf;

// PCI address packed as bus shifted left 8, device shifted left 3, and the function. Device 18h,
// function 3 gives C3h, which is 195 and matches the pciAddress=195 log lines.
constexpr std::uint32_t kAmdMiscDevice = 0x00C3;  // 00:18.3

// `cores` processors of one package (leaf 4 gives the core count, no hyper-threading), all of
// them with signature `signature` of `vendor`.
void UseProcessors(FakeMachine& m, const char* vendor, std::uint32_t signature, int cores = 1) {
    // Leaf 0 reports a maximum leaf of 6. Each record gets its own leaf 1 EBX, the HTT bit in EDX
    // and a leaf 4 EAX built from the core count. loaded is set so that the register path is tried
    // first.
    m.SetProcessors(cores, [&](int i) {
        return test::MakeRecord({{0, 0, VendorLeaf(6, vendor)},
                                 {1, 0, {signature, Leaf1Ebx(cores, i), 0, kHttBit}},
                                 {4, 0, {CacheLeafEax(cores, 1), 0, 0, 0}},
                                 {0x80000000u, 0, {0x80000008u, 0, 0, 0}}});
    });
    m.hardware.loaded = true;
}

// The log lines written by the last reading of record 0.
QStringList ReadingLog(TCPUInfo& info) {
    // Only the log text added after this length belongs to the new reading.
    const qsizetype before = info.Log().size();
    info.Processor(0)->ReadTemperature();
    return info.Log().mid(before).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(IntelTemperature, TjMaxByModel) {
    struct Case {
        std::uint32_t signature;
        int cores;
        std::optional<std::uint64_t> temperatureTarget;  // register 1A2h
        double tjMax;
    };
    // Signature 0x006F6 is model 0Fh stepping 6, and its tjMax depends on the core count: 2 gives
    // 90, 4 gives 100 and 8 gives 95. Model 1Ah takes bits 16 to 23 of 1A2h: 64h is 100 and 5Fh is
    // 95. Model 2Ah ignores its 62h target and keeps 100.
    const Case cases[] = {
        {0x10676, 1, {}, 100.0},  // model 17h
        {0x006F6, 2, {}, 90.0},   // model 0Fh stepping 6, two cores
        {0x006F6, 4, {}, 100.0},         {0x006F6, 8, {}, 95.0},
        {0x006FB, 2, {}, 100.0},                                   // stepping 11
        {0x006FD, 2, {}, 95.0},                                    // stepping 13
        {0x006F7, 4, {}, 95.0},                                    // any other stepping
        {0x106C2, 2, {}, 90.0},                                    // model 1Ch
        {0x106A4, 4, 0x00640000, 100.0},                           // model 1Ah reads its target
        {0x106A4, 4, 0x005F0000, 95.0},  {0x106A4, 4, {}, 100.0},  // target unreadable
        {0x106E5, 4, 0x00690000, 105.0},                           // model 1Eh
        {0x20652, 2, 0x00570000, 87.0},                            // model 25h
        {0x206A7, 4, 0x00620000, 100.0},                           // model 2Ah: not in the table
        {0x00F43, 1, 0x00500000, 100.0},                           // family 0Fh
    };
    for (const Case& c : cases) {
        FakeMachine m;
        UseProcessors(m, "GenuineIntel", c.signature, c.cores);
        if (c.temperatureTarget) {
            m.hardware.msrs[{0x1A2, 0}] = *c.temperatureTarget;
        }
        TCPUInfo info(m.Services());
        // Guards that leaf 4 really produced the core count the tjMax rule depends on.
        ASSERT_EQ(info.CoreCount(), c.cores);
        const QStringList log = ReadingLog(info);
        EXPECT_EQ(info.Processor(0)->TjMax(), c.tjMax) << std::hex << c.signature;
        // Each reading logs exactly one line, the chosen tjMax.
        EXPECT_EQ(log, QStringList{QStringLiteral("Temperature tjMax=%1").arg(c.tjMax)});
    }
}

TEST(IntelTemperature, DigitalReadout) {
    struct Case {
        std::optional<std::uint64_t> thermStatus;  // register 19Ch
        double temperature;
        QStringList log;
    };
    // Bit 31 marks the reading valid, and bits 16 to 22 hold the distance below tjMax. 0x88330000
    // has distance 33h, which is 51, so 100 minus 51 gives 49. Without bit 31 the reading is 0 and
    // an error line is logged. A missing register also reads 0, but logs nothing.
    const Case cases[] = {
        {0x88330000, 49.0, {"Temperature tjMax=100"}},  // 100 - 51
        {0x80000000, 100.0, {"Temperature tjMax=100"}},
        {0x08330000, 0.0, {"Temperature tjMax=100", "Temperature distance read error"}},
        {{}, 0.0, {"Temperature tjMax=100"}},
    };
    for (const Case& c : cases) {
        FakeMachine m;
        UseProcessors(m, "GenuineIntel", 0x10676);
        if (c.thermStatus) {
            m.hardware.msrs[{0x19C, 0}] = *c.thermStatus;
        }
        TCPUInfo info(m.Services());
        EXPECT_EQ(ReadingLog(info), c.log);
        EXPECT_EQ(info.Processor(0)->Temperature(), c.temperature);
    }
}

TEST(AmdTemperature, Family0FhAnd10h) {
    struct Case {
        const char* name;
        std::uint32_t signature;
        std::map<std::uint16_t, std::uint32_t> devices;  // device id -> address
        std::optional<std::uint32_t> reg;                // E4h for family 0Fh, A4h for 10h
        double temperature;
        QStringList log;
    };
    // Family 10h reads bits 21 to 31 of A4h in eighths: 0x1D800000 shifted right 21 is 236, and
    // 236 divided by 8 is 29.5. Family 0Fh reads bits 16 to 23 of E4h plus an offset: 90 minus 28
    // is 62, and 90 minus 49 is 41. Among these cases only model 6Bh gets -28. Family 10h falls
    // back to the 11h device id. tjMax is 65 for every AMD case.
    const Case cases[] = {
        {"10h",
         0x100F42,
         {{0x1203, kAmdMiscDevice}},
         0x1D800000,
         29.5,
         {"Looking for AMD Family 10h", "pciAddress=195"}},
        {"10h on the 11h device",
         0x100F42,
         {{0x1303, kAmdMiscDevice}},
         0x1E000000,
         30.0,
         {"Looking for AMD Family 10h", "Looking for AMD Family 11h", "pciAddress=195"}},
        {"10h without device",
         0x100F42,
         {},
         {},
         0.0,
         {"Looking for AMD Family 10h", "Looking for AMD Family 11h", "Not found"}},
        {"10h unreadable",
         0x100F42,
         {{0x1203, kAmdMiscDevice}},
         {},
         0.0,
         {"Looking for AMD Family 10h", "pciAddress=195", "Temperature register read error"}},
        {"0Fh model 6Bh",
         0x60FB1,
         {{0x1103, kAmdMiscDevice}},
         90u << 16,
         62.0,
         {"Temperature offset=-28", "Looking for AMD Family 0Fh", "pciAddress=195"}},
        {"0Fh model 6Ch",
         0x60FC2,
         {{0x1103, kAmdMiscDevice}},
         90u << 16,
         41.0,
         {"Temperature offset=-49", "Looking for AMD Family 0Fh", "pciAddress=195"}},
        {"0Fh model 4Bh",
         0x40FB2,
         {{0x1103, kAmdMiscDevice}},
         90u << 16,
         41.0,
         {"Temperature offset=-49", "Looking for AMD Family 0Fh", "pciAddress=195"}},
        {"0Fh without device",
         0x20FB1,
         {},
         {},
         0.0,
         {"Temperature offset=-49", "Looking for AMD Family 0Fh", "Not found"}},
        {"0Fh unreadable",
         0x20FB1,
         {{0x1103, kAmdMiscDevice}},
         {},
         0.0,
         {"Temperature offset=-49", "Looking for AMD Family 0Fh", "pciAddress=195",
          "Temperature register write/read error"}},
        // Family 11h (0Fh + extended 2) has no reading of its own, even with an 11h device.
        {"11h", 0x200F31, {{0x1303, kAmdMiscDevice}}, 0x1D800000, 0.0, {}},
        {"17h", 0x870F10, {}, {}, 0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine m;
        UseProcessors(m, "AuthenticAMD", c.signature);
        for (const auto& [device, address] : c.devices) {
            m.hardware.devices[{0x1022, device}] = address;
        }
        if (c.reg) {
            // An extended family of zero means family 0Fh, which reads E4h; the others read A4h.
            const bool family0Fh = (c.signature >> 20 & 0xFF) == 0;
            m.hardware.config[{kAmdMiscDevice, family0Fh ? 0xE4u : 0xA4u}] = *c.reg;
        }
        TCPUInfo info(m.Services());
        EXPECT_EQ(ReadingLog(info), c.log);
        EXPECT_EQ(info.Processor(0)->Temperature(), c.temperature);
        EXPECT_EQ(info.Processor(0)->TjMax(), 65.0);
    }
}

TEST(AmdTemperature, Family0FhSelectsTheSensorOfTheFirstProcessor) {
    FakeMachine m;
    UseProcessors(m, "AuthenticAMD", 0x60FB1, 2);
    m.hardware.devices[{0x1022, 0x1103}] = kAmdMiscDevice;
    m.hardware.config[{kAmdMiscDevice, 0xE4}] = 90u << 16;
    TCPUInfo info(m.Services());
    // During detection no record is in the list yet.
    ASSERT_EQ(m.hardware.writes.size(), 2u);
    // Detection writes 0 to E4h once for each of the two processors.
    EXPECT_EQ(m.hardware.writes[0], std::make_pair(0xE4u, 0u));
    EXPECT_EQ(m.hardware.writes[1], std::make_pair(0xE4u, 0u));
    m.hardware.writes.clear();
    // Reading both records afterwards writes 4 and then 0 to E4h, in that order.
    info.MaxTemperature();
    EXPECT_EQ(m.hardware.writes,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0xE4, 4}, {0xE4, 0}}));
}

TEST(SensorFallback, WhereTheRegistersGiveNothing) {
    struct Case {
        const char* name;
        const char* vendor;
        std::uint32_t signature;
        bool libraryLoaded;
        double temperature;
        double tjMax;
    };
    // Whenever the registers give no reading, each record takes the sensor's 47 and its maximum of
    // 105 as tjMax.
    const Case cases[] = {
        {"no library", "GenuineIntel", 0x10676, false, 47.0, 105.0},
        {"no register access", "GenuineIntel", 0x10676, true, 47.0, 105.0},
        {"AMD family the registers do not know", "AuthenticAMD", 0x870F10, true, 47.0, 105.0},
        {"other vendor", "CentaurHauls", 0x6FC, true, 47.0, 105.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine m;
        UseProcessors(m, c.vendor, c.signature);
        m.hardware.loaded = c.libraryLoaded;
        m.sensors.readings[0] = {47.0, 105.0};
        TCPUInfo info(m.Services());
        EXPECT_EQ(info.Processor(0)->Temperature(), c.temperature);
        EXPECT_EQ(info.Processor(0)->TjMax(), c.tjMax);
    }
    // Registers that give a reading are not overridden; no sensor maximum keeps tjMax.
    FakeMachine m;
    UseProcessors(m, "GenuineIntel", 0x10676);
    m.hardware.msrs[{0x19C, 0}] = 0x88330000;
    m.sensors.readings[0] = {47.0, 0.0};
    TCPUInfo info(m.Services());
    EXPECT_EQ(info.Processor(0)->Temperature(), 49.0);
    // With the registers gone, the next reading falls back to the sensor.
    m.hardware.msrs.clear();
    info.Processor(0)->ReadTemperature();
    EXPECT_EQ(info.Processor(0)->Temperature(), 47.0);
    EXPECT_EQ(info.Processor(0)->TjMax(), 100.0);
}

TEST(SensorFallback, NeitherRegistersNorSensorsReadsZeroSilently) {
    // No library and no sensor reading: the temperature stays 0, tjMax keeps 85 and no temperature
    // line is logged.
    FakeMachine m;
    UseProcessors(m, "GenuineIntel", 0x10676, 2);
    m.hardware.loaded = false;
    TCPUInfo info(m.Services());
    EXPECT_EQ(info.MaxTemperature(), 0.0);
    EXPECT_EQ(info.Processor(1)->TjMax(), 85.0);
    EXPECT_FALSE(info.Log().contains("Temperature"));
}

TEST(MaxTemperatureTest, HighestOfAllRecordsAndNeverBelowZero) {
    FakeMachine m;
    UseProcessors(m, "GenuineIntel", 0x10676, 3);
    // Distances 33h, 20h and 3Ch are 51, 32 and 60, below a tjMax of 100.
    m.hardware.msrs[{0x19C, 0}] = 0x88330000;  // 49
    m.hardware.msrs[{0x19C, 1}] = 0x88200000;  // 68
    m.hardware.msrs[{0x19C, 2}] = 0x883C0000;  // 40
    TCPUInfo info(m.Services());
    EXPECT_EQ(info.MaxTemperature(), 68.0);

    FakeMachine amd;
    UseProcessors(amd, "AuthenticAMD", 0x20FB1);
    amd.hardware.devices[{0x1022, 0x1103}] = kAmdMiscDevice;
    // A raw value of 0 plus the -49 offset gives -49. MaxTemperature clamps this at 0.
    amd.hardware.config[{kAmdMiscDevice, 0xE4}] = 0;  // reads -49
    TCPUInfo cold(amd.Services());
    EXPECT_EQ(cold.Processor(0)->Temperature(), -49.0);
    EXPECT_EQ(cold.MaxTemperature(), 0.0);
}

TEST(HwmonSensorsTest, FixtureTrees) {
    struct Case {
        const char* tree;
        int processor;
        std::optional<platform::SensorReading> expected;
    };
    const Case cases[] = {
        {"coretemp", 0, platform::SensorReading{45.0, 100.0}},  // crit before max
        {"coretemp", 1, platform::SensorReading{45.0, 100.0}},
        {"coretemp", 3, platform::SensorReading{52.5, 90.0}},   // only max
        {"coretemp", 9, platform::SensorReading{45.0, 100.0}},  // no topology: package 0
        {"k10temp", 1, platform::SensorReading{41.25, 0.0}},    // Tdie before Tctl
        {"k10temp", 2, platform::SensorReading{38.0, 70.0}},    // hwmon10 after hwmon2
        {"none", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // KALVO_TEST_DATA_DIR holds the test data root. Each tree is a sysfs layout that
        // HwmonSensors reads in place of the real one.
        platform::HwmonSensors sensors(std::string(KALVO_TEST_DATA_DIR) + "/sysfs/" + c.tree);
        const auto reading = sensors.PackageTemperature(c.processor);
        ASSERT_EQ(reading.has_value(), c.expected.has_value()) << c.tree << " " << c.processor;
        if (reading) {
            EXPECT_EQ(reading->celsius, c.expected->celsius) << c.tree << " " << c.processor;
            EXPECT_EQ(reading->maximumCelsius, c.expected->maximumCelsius) << c.tree;
        }
    }
}

TEST(DumpTemperature, TheDumpsMsrValuesStandInForTheLibrary) {
    struct Case {
        const char* file;
        int processor;
        double tjMax;
        double temperature;
        const char* lastLogLine;
    };
    const Case cases[] = {
        {"intel_core2_conroe_6f6.txt", 1, 90.0, 46.0, "Temperature tjMax=90"},  // 2 cores
        {"intel_core2_kentsfield_6f7.txt", 0, 95.0, 50.0, "Temperature tjMax=95"},
        {"intel_penryn_yorkfield_10676.txt", 3, 100.0, 39.0, "Temperature tjMax=100"},
        {"intel_nehalem_bloomfield_106a4.txt", 5, 100.0, 48.0, "Temperature tjMax=100"},
        {"intel_atom_diamondville_106c2.txt", 2, 90.0, 27.0, "Temperature tjMax=90"},
        {"intel_alderlake_90672.txt", 23, 100.0, 26.0, "Temperature tjMax=100"},
        {"intel_p4_prescott_f43.txt", 0, 100.0, 0.0, "Temperature distance read error"},
        {"amd_k10_deneb_100f42.txt", 0, 65.0, 0.0, "Not found"},
        {"amd_k8_brisbane_60fb1.txt", 1, 65.0, 0.0, "Not found"},
        {"amd_k11_griffin_200f31.txt", 0, 65.0, 0.0, "Detection completed."},  // no MSRs
        {"via_nano_quadcore_6fc.txt", 0, 70.0, 0.0, "Detection completed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ReplayMachine machine(LoadCpuidDump(test::DumpPath(c.file)));
        TCPUInfo info(machine.Services());
        const TProcessorItem& p = *info.Processor(c.processor);
        EXPECT_EQ(p.TjMax(), c.tjMax);
        EXPECT_EQ(p.Temperature(), c.temperature);
        const QStringList lines = info.Log().split(QLatin1Char('\n'));
        const QString expected = QString::fromLatin1(c.lastLogLine);
        // The reading's own last line comes just before the final Detection completed line. Cases
        // that log no reading expect that final line itself.
        EXPECT_EQ(expected == "Detection completed." ? lines.last() : lines.at(lines.size() - 2),
                  expected);
    }
}

}  // namespace
}  // namespace kalvo::cpu
