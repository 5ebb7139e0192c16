/*
 * Reads the processor count, the calling thread's affinity and the online processor list, and
 * turns kernel processor lists into 32-bit masks. ParseCpuList splits the list at commas and each
 * part at its dash, then ORs in one MaskOf range per part.
 */
#include "platform/ProcessorSet.h"

#include <sched.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>

namespace kalvo::platform {

namespace {

constexpr int kMaskBits = 32;

std::uint32_t MaskOf(int first, int last) {
    std::uint32_t mask = 0;
    // Processors from 32 on are dropped rather than shifted past the width of the mask.
    for (int cpu = first; cpu <= last && cpu < kMaskBits; ++cpu) {
        mask |= std::uint32_t{1} << cpu;
    }
    return mask;
}

bool ParseNumber(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits, so an empty part or "3x" fails.
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

LinuxProcessorSet::LinuxProcessorSet(std::string root) : root_(std::move(root)) {}

int LinuxProcessorSet::ConfiguredCount() {
    const long count = sysconf(_SC_NPROCESSORS_CONF);
    // If sysconf reports nothing usable, the machine counts as having a single processor.
    return count > 0 ? static_cast<int>(count) : 1;
}

bool LinuxProcessorSet::ReadAffinityMasks(std::uint32_t& process, std::uint32_t& system) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) {
        return false;
    }
    const std::optional<std::string> online =
        ReadFirstLine(std::filesystem::path(root_) / "sys/devices/system/cpu/online");
    const std::optional<std::uint32_t> onlineMask = online ? ParseCpuList(*online) : std::nullopt;
    if (!onlineMask) {
        return false;
    }
    // Both outputs are written only after both reads have succeeded, so on failure the caller's
    // values stay unchanged.
    process = 0;
    for (int cpu = 0; cpu < kMaskBits; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            process |= std::uint32_t{1} << cpu;
        }
    }
    system = *onlineMask;
    return true;
}

std::optional<std::uint32_t> ParseCpuList(std::string_view list) {
    while (!list.empty() && (list.back() == '\n' || list.back() == ' ')) {
        list.remove_suffix(1);
    }
    if (list.empty()) {
        return std::nullopt;
    }
    std::uint32_t mask = 0;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view range = list.substr(0, comma);
        // For example, "0-3,8\n" is trimmed, then "0-3" gives 0xF and "8" gives 0x100, so the mask
        // is 0x10F.
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
        const std::size_t dash = range.find('-');
        int first = 0, last = 0;
        if (!ParseNumber(range.substr(0, dash), first)) {
            return std::nullopt;
        }
        last = first;
        if (dash != std::string_view::npos &&
            (!ParseNumber(range.substr(dash + 1), last) || last < first)) {
            return std::nullopt;
        }
        mask |= MaskOf(first, last);
    }
    return mask;
}

std::optional<std::string> ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    // An empty file has no first line and gives no value, while a file whose first line is blank
    // gives an empty string.
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    return line;
}

}  // namespace kalvo::platform
