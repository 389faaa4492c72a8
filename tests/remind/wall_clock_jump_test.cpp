// Zones of the tests' own (POSIX TZ rules), never the machine's. The expected wall-clock times
// are those date(1) shows for the same moments and rules.
#include "remind/wall_clock_jump.h"

#include <gtest/gtest.h>

#include <optional>

#include "zone_scope.h"

namespace veltaro {
namespace {

using testing::ZoneScope;

// 2024-03-15 04:00:00 UTC and 2024-07-01 12:00:00 UTC.
constexpr std::int64_t kMarch = 1710475200;
constexpr std::int64_t kJuly = 1719835200;
// POSIX rules: UTC+1 with summer time from the last Sunday of March to the last Sunday of October,
// so kMarch falls in winter time and kJuly in summer time.
constexpr char kCentralEurope[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// Holds the zone rules in effect at marking and afterwards, the two moments, and the expected jump
// or none.
struct ZoneChangeCase {
    const char* name;
    const char* before;
    const char* after;
    std::int64_t markedAt;
    std::int64_t now;
    std::optional<WallClockJump> expected;
};

// Under AAA-8 (UTC+8), kMarch reads 12:00, and under BBB-8:02 it reads 12:02, hence a jump from
// 12:00 to 12:02. Across the date line, 04:00 UTC reads 17:00 on the 14th under DDD+11 and 18:00
// on the 15th under EEE-14.
TEST(ForwardJumpSince, IsTheWallClockJumpOfAZoneChangeForward) {
    const ZoneChangeCase cases[] = {
        {"same zone", "AAA-8", "AAA-8", kMarch - 600, kMarch, std::nullopt},
        {"same zone over a daylight saving change", kCentralEurope, kCentralEurope, kMarch, kJuly,
         std::nullopt},
        {"two minutes forward", "AAA-8", "BBB-8:02", kMarch - 600, kMarch,
         WallClockJump{{2024, 3, 15, 12, 0, 0}, {2024, 3, 15, 12, 2, 0}}},
        {"two minutes back", "AAA-8", "CCC-7:58", kMarch - 600, kMarch, std::nullopt},
        {"across the date line", "DDD+11", "EEE-14", kMarch, kMarch,
         WallClockJump{{2024, 3, 14, 17, 0, 0}, {2024, 3, 15, 18, 0, 0}}},
    };
    for (const ZoneChangeCase& change : cases) {
        SCOPED_TRACE(change.name);
        // The mark is taken in an inner block so that `before` restores the old TZ before `after`
        // takes effect.
        ZoneMark mark;
        {
            const ZoneScope before(change.before);
            mark = MarkZone(change.markedAt);
        }
        const ZoneScope after(change.after);
        const std::optional<WallClockJump> jump = ForwardJumpSince(mark, change.now);
        // An ASSERT keeps the optionals from being dereferenced when only one of them is set.
        ASSERT_EQ(jump.has_value(), change.expected.has_value());
        if (jump) {
            EXPECT_EQ(jump->from, change.expected->from);
            EXPECT_EQ(jump->to, change.expected->to);
        }
    }
}

// The span is half open, from `from` up to but excluding `to`, and covers the jump's own date
// only.
TEST(JumpedOver, TakesTheFirstSecondAndNotTheLast) {
    const WallClockJump jump{{2024, 3, 15, 12, 0, 0}, {2024, 3, 15, 12, 2, 0}};
    EXPECT_FALSE(JumpedOver(jump, {2024, 3, 15, 11, 59, 59}));
    EXPECT_TRUE(JumpedOver(jump, {2024, 3, 15, 12, 0, 0}));
    EXPECT_TRUE(JumpedOver(jump, {2024, 3, 15, 12, 1, 59}));
    EXPECT_FALSE(JumpedOver(jump, {2024, 3, 15, 12, 2, 0}));
    EXPECT_FALSE(JumpedOver(jump, {2024, 3, 16, 12, 1, 0}));
}

}  // namespace
}  // namespace veltaro
