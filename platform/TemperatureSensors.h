#pragma once

// Processor temperatures as the operating system's own sensors report them, for machines where
// the processor's registers cannot be read.

#include <optional>

namespace kalvo::platform {

struct SensorReading {
    double celsius = 0;
    double maximumCelsius = 0;  // the chip's critical (else maximum) temperature; 0 when none
};

class TemperatureSensors {
  public:
    virtual ~TemperatureSensors() = default;
    // The temperature of the package that logical processor `processor` belongs to.
    virtual std::optional<SensorReading> PackageTemperature(int processor) = 0;
};

// A machine without sensors.
class NoTemperatureSensors final : public TemperatureSensors {
  public:
    std::optional<SensorReading> PackageTemperature(int) override { return std::nullopt; }
};

}  // namespace kalvo::platform
