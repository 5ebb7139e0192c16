#pragma once

// Processor temperatures from the kernel's hwmon devices, readable without privilege:
// coretemp ("Package id P" sensor per package), k10temp ("Tdie" before "Tctl", else the first
// sensor) and k8temp (the first sensor), one AMD device per package in PCI order. A package's
// maximum is the sensor's crit, else its max. Devices are found by their `name`, never by their
// unstable hwmonK number, once, on first use; the sensor value is read on every call.

#include <filesystem>
#include <map>
#include <string>

#include "platform/TemperatureSensors.h"

namespace kalvo::platform {

class HwmonSensors final : public TemperatureSensors {
  public:
    // `root` is the file-system root under which sys/ is read.
    explicit HwmonSensors(std::string root = "/");
    std::optional<SensorReading> PackageTemperature(int processor) override;

  private:
    struct PackageSensor {
        std::filesystem::path input;  // millidegrees
        double maximumCelsius = 0;
    };

    void Scan();
    int PackageOf(int processor) const;

    std::filesystem::path root_;
    bool scanned_ = false;
    std::map<int, PackageSensor> packages_;
};

}  // namespace kalvo::platform
