/*
 * Works out how many bytes the process can still allocate, as the lesser of the system's available
 * memory and the room left under the address-space limit, both read from Linux's /proc and
 * getrlimit().
 */
#include "hairbuilder/AvailableMemory.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

/// The bytes that a line such as "MemAvailable: 1234 kB" gives.
std::optional<std::uint64_t> readSize(const char* path, const std::string& label)
{
    constexpr std::uint64_t bytesPerKilobyte = 1024;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // strtoull() skips the blanks after the label and stops at the unit: 1234 kB gives 1263616
        // bytes.
        if (line.compare(0, label.size(), label) == 0)
            return std::strtoull(line.c_str() + label.size(), nullptr, 10) * bytesPerKilobyte;
    }
    return std::nullopt;
}

std::uint64_t freeAddressSpace()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return unlimited;
    const std::uint64_t used = readSize("/proc/self/status", "VmSize:").value_or(0);
    // Capping the used size at the limit keeps the unsigned difference from wrapping; the result
    // is then 0.
    return limit.rlim_cur - std::min<std::uint64_t>(used, limit.rlim_cur);
}

} // namespace

std::uint64_t HB::availableMemory()
{
    return std::min(readSize("/proc/meminfo", "MemAvailable:").value_or(unlimited), freeAddressSpace());
}
