#pragma once

#include <cstdint>

namespace HB {

/// The bytes that can still be allocated: the memory the system could hand out without swapping, or what is left
/// under the process's address-space limit if that is less. What cannot be found out sets no limit.
std::uint64_t availableMemory();

} // namespace HB
