#pragma once

#include <cstdint>
#include <optional>

#include "calendar/local_date_time.h"

namespace veltaro {

// The time zone in effect at some moment, told by that moment's offset from UTC: in the same
// zone the same moment always has the same offset, whatever daylight saving does meanwhile.
struct ZoneMark {
    std::int64_t at = 0;
    long offset = 0;
};

ZoneMark MarkZone(std::int64_t nowSeconds);

// A change of the time zone that moved the wall clock forward at once, from `from` (what it
// showed in the old zone) to `to` (what it shows in the new one). Occurrences in between never
// came due: the old zone had not reached them, the new one has passed them.
struct WallClockJump {
    LocalDateTime from;
    LocalDateTime to;
};

// The forward jump of the wall clock at `nowSeconds` when the zone changed since `mark`; none
// when it is the same zone or the change moved the wall clock back. The old zone's offset at
// `nowSeconds` is taken to be the one it had at the mark.
std::optional<WallClockJump> ForwardJumpSince(const ZoneMark& mark, std::int64_t nowSeconds);

// Whether the jump went over `time`: from `from` on (that very second had not been reached
// either) up to before `to`.
bool JumpedOver(const WallClockJump& jump, const LocalDateTime& time);

}  // namespace veltaro
