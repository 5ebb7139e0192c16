#pragma once

// The logical processors of the machine and the ones this process may use. Masks hold
// processors 0..31 (bit n = processor n); processors above 31 are not represented.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kalvo::platform {

class ProcessorSet {
  public:
    virtual ~ProcessorSet() = default;
    // Number of processors the system is configured with.
    virtual int ConfiguredCount() = 0;
    // The processors the calling thread may run on and the processors that are online; false
    // (and both left alone) when they cannot be read.
    virtual bool ReadAffinityMasks(std::uint32_t& process, std::uint32_t& system) = 0;
};

// sysconf, sched_getaffinity of the calling thread, and the kernel's list of online processors
// in sys/devices/system/cpu/online under the file-system root `root`.
class LinuxProcessorSet final : public ProcessorSet {
  public:
    explicit LinuxProcessorSet(std::string root = "/");
    int ConfiguredCount() override;
    bool ReadAffinityMasks(std::uint32_t& process, std::uint32_t& system) override;

  private:
    std::string root_;
};

// A kernel processor list such as "0-3,8,10-11\n" as a mask of processors 0..31; empty when
// the text is not such a list.
std::optional<std::uint32_t> ParseCpuList(std::string_view list);

// The first line of a file, without its line end; empty when the file cannot be read.
std::optional<std::string> ReadFirstLine(const std::filesystem::path& path);

}  // namespace kalvo::platform
