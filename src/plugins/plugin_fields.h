#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltaro {

// The line format of the plug-in host's small state files: fields separated by tabs, one record a
// line. A backslash, tab or newline inside a field (a file name may hold any of them) is escaped,
// so every file name survives the round trip.
std::string JoinFields(const std::vector<std::string>& fields);
std::vector<std::string> SplitFields(std::string_view line);

// The records of a file's text, one line each, empty lines left out.
std::vector<std::vector<std::string>> RecordsOfText(std::string_view text);

}  // namespace veltaro
