#include "remind/wall_clock_jump.h"

#include <ctime>

#include "platform/clock.h"

namespace veltaro {
namespace {

long OffsetAt(std::int64_t seconds) {
    return LocalTime(seconds).tm_gmtoff;
}

}  // namespace

ZoneMark MarkZone(std::int64_t nowSeconds) {
    return {nowSeconds, OffsetAt(nowSeconds)};
}

std::optional<WallClockJump> ForwardJumpSince(const ZoneMark& mark, std::int64_t nowSeconds) {
    if (OffsetAt(mark.at) == mark.offset) {
        return std::nullopt;
    }
    // The old zone's wall clock at now: UTC shifted by its offset, broken down as UTC.
    const std::time_t oldWall = static_cast<std::time_t>(nowSeconds + mark.offset);
    std::tm oldTm{};
    ::gmtime_r(&oldWall, &oldTm);
    const WallClockJump jump{LocalDateTimeFromTm(oldTm), LocalDateTimeAt(nowSeconds)};
    if (jump.to <= jump.from) {
        return std::nullopt;
    }
    return jump;
}

bool JumpedOver(const WallClockJump& jump, const LocalDateTime& time) {
    return jump.from <= time && time < jump.to;
}

}  // namespace veltaro
