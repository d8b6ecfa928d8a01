#pragma once

#include <optional>
#include <string>
#include <vector>

namespace HB {

/// Nothing when the file cannot be opened or read to its end.
std::optional<std::string> readTextFile(const std::string& path);

/// Appends the pieces of the text that lie between runs of separators.
void splitString(const std::string& text, std::vector<std::string>& out, const std::string& separators);

} // namespace HB
