/*
 * Finds processor package temperature sensors under root_/sys/class/hwmon and reads them. Scan
 * runs once, on the first PackageTemperature call, and fills packages_ with the input file and
 * maximum of one sensor per package number; later calls only read that input file. Intel coretemp
 * devices give their package number in a sensor label, while AMD devices are numbered by their
 * position after sorting. A logical processor is mapped to its package through its topology file.
 */
#include "platform/HwmonSensors.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/ProcessorSet.h"

namespace kalvo::platform {

namespace {

namespace fs = std::filesystem;

// An AMD sensor device; the packages follow the order of their PCI devices (or, in a tree
// without device links, of their hwmon numbers).
struct AmdDevice {
    std::string pciDevice;
    int hwmonNumber = 0;
    fs::path dir;

    // Devices whose device link cannot be resolved have an empty PCI name, so they sort before
    // every linked device and are ordered among themselves by hwmon number.
    bool operator<(const AmdDevice& other) const {
        return std::tie(pciDevice, hwmonNumber) < std::tie(other.pciDevice, other.hwmonNumber);
    }
};

std::optional<long> ReadNumber(const fs::path& path) {
    const std::optional<std::string> line = ReadFirstLine(path);
    if (!line || line->empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long value = std::strtol(line->c_str(), &end, 10);
    // A line with no leading digits, such as "N/A", gives no number rather than 0.
    return end != line->c_str() ? std::optional(value) : std::nullopt;
}

// tempM_ files of a device, in sensor-number order.
std::vector<int> SensorNumbers(const fs::path& dir) {
    std::vector<int> numbers;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        constexpr std::string_view kSuffix = "_input";
        // Matches names such as "temp1_input". The length check needs at least one character
        // between "temp" and "_input", and atoi reads the leading digits, here 1.
        if (name.rfind("temp", 0) == 0 && name.size() > 4 + kSuffix.size() &&
            name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
            numbers.push_back(std::atoi(name.c_str() + 4));
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

fs::path SensorFile(const fs::path& dir, int number, const char* kind) {
    return dir / ("temp" + std::to_string(number) + "_" + kind);
}

double MaximumOf(const fs::path& dir, int number) {
    for (const char* kind : {"crit", "max"}) {
        if (const auto value = ReadNumber(SensorFile(dir, number, kind)); value && *value > 0) {
            // Values are millidegrees, so a crit of 100000 gives 100.0. A missing or zero crit
            // falls back to max, and then to 0.
            return *value / 1000.0;
        }
    }
    return 0;
}

int NumberIn(const std::string& name) {
    const std::size_t digits = name.find_first_of("0123456789");
    // Takes the first run of digits in a directory name, so "hwmon3" gives 3; a name without
    // digits gives 0.
    return digits == std::string::npos ? 0 : std::atoi(name.c_str() + digits);
}

std::optional<int> LabelledSensor(const fs::path& dir, const std::vector<int>& numbers,
                                  const std::string& label) {
    for (const int number : numbers) {
        if (ReadFirstLine(SensorFile(dir, number, "label")).value_or("") == label) {
            return number;
        }
    }
    return std::nullopt;
}

}  // namespace

HwmonSensors::HwmonSensors(std::string root) : root_(std::move(root)) {}

void HwmonSensors::Scan() {
    scanned_ = true;
    std::vector<AmdDevice> amd;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_ / "sys/class/hwmon", error)) {
        const fs::path dir = entry.path();
        const std::string name = ReadFirstLine(dir / "name").value_or("");
        if (name == "coretemp") {
            // One device per package; its package sensor is labelled with the package number.
            for (const int number : SensorNumbers(dir)) {
                const std::string label =
                    ReadFirstLine(SensorFile(dir, number, "label")).value_or("");
                for (const std::string prefix : {"Package id ", "Physical id "}) {
                    if (label.rfind(prefix, 0) == 0) {
                        const int package = std::atoi(label.c_str() + prefix.size());
                        // try_emplace keeps the first sensor found for a package number, so a
                        // later device or label with the same number does not replace it.
                        packages_.try_emplace(package,
                                              PackageSensor{SensorFile(dir, number, "input"),
                                                            MaximumOf(dir, number)});
                    }
                }
            }
        } else if (name == "k10temp" || name == "k8temp") {
            std::error_code linkError;
            const fs::path device = fs::canonical(dir / "device", linkError);
            amd.push_back({linkError ? std::string() : device.filename().string(),
                           NumberIn(dir.filename().string()), dir});
        }
    }
    std::sort(amd.begin(), amd.end());
    // The package number is the index in the sorted list, so a device without sensors is skipped
    // but still uses up its number.
    for (std::size_t package = 0; package < amd.size(); ++package) {
        const fs::path& dir = amd[package].dir;
        const std::vector<int> numbers = SensorNumbers(dir);
        if (numbers.empty()) {
            continue;
        }
        // Tdie is the die's own temperature; Tctl may carry a fan-control offset.
        const int chosen =
            LabelledSensor(dir, numbers, "Tdie")
                .value_or(LabelledSensor(dir, numbers, "Tctl").value_or(numbers.front()));
        packages_.try_emplace(
            static_cast<int>(package),
            PackageSensor{SensorFile(dir, chosen, "input"), MaximumOf(dir, chosen)});
    }
}

int HwmonSensors::PackageOf(int processor) const {
    const auto package =
        ReadNumber(root_ / ("sys/devices/system/cpu/cpu" + std::to_string(processor)) /
                   "topology/physical_package_id");
    // A processor without a readable, non-negative package id is taken to be in package 0.
    return package && *package >= 0 ? static_cast<int>(*package) : 0;
}

std::optional<SensorReading> HwmonSensors::PackageTemperature(int processor) {
    if (!scanned_) {
        Scan();
    }
    const auto it = packages_.find(PackageOf(processor));
    if (it == packages_.end()) {
        return std::nullopt;
    }
    const std::optional<long> milli = ReadNumber(it->second.input);
    if (!milli) {
        return std::nullopt;
    }
    // The input is read afresh on each call; 45500 millidegrees gives 45.5.
    return SensorReading{*milli / 1000.0, it->second.maximumCelsius};
}

}  // namespace kalvo::platform
