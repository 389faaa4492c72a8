#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace veltaro {

inline constexpr std::string_view kUsageUsage =
    "[--days N | --weeks N | --months N] [--with-sleep] [--csv] [--data-dir DIR] [--lang zh|en] "
    "[--now TIME]";
inline constexpr std::string_view kUsageSummary =
    "hours the computer was awake per day, week or month (the last 30 days unless told "
    "otherwise)";
inline constexpr std::string_view kUsageDetails =
    "Counts the hours awake; --with-sleep counts the time asleep too. A run recorded without its\n"
    "sleep (before it was kept, or its record lost) counts its whole time either way.";

// The `usage` subcommand. `barColumns` is the width for the bars (0: none, as when the output is
// no terminal).
int RunUsageCommand(std::span<const std::string> arguments, const Clock& clock,
                    std::size_t barColumns, std::ostream& out, std::ostream& err);

// On this computer: the real clock and boot, bars as wide as the terminal allows.
int UsageCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace veltaro
