/*
 * Tests the queue that picks a day's reminders still to come, given the local time, the
 * occurrences already delivered and an optional wall-clock jump, and then hands them over through
 * TakeDue and NextDueAt. It also tests the delivered-occurrence counts that the queue consults. An
 * occurrence is matched by its time, action and message.
 */
#include "remind/due_queue.h"

#include "remind/power_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltaro {
namespace {

// The tests run in Asia/Shanghai: 2024-03-15 12:00:00 there is 04:00:00 UTC.
constexpr LocalDateTime kNow{2024, 3, 15, 12, 0, 0};
// This must equal kNow in the test zone, since TakeDue and NextDueAt take epoch seconds while the
// queue is built from local time.
constexpr std::int64_t kNowSeconds = 1710475200;

DueReminder Reminder(int hour, int minute, int second, std::string message, int action = 1) {
    // The date is fixed to kNow's day, so the hour, minute and second alone place a reminder
    // before, at or after kNow.
    return {{2024, 3, 15, hour, minute, second}, action, std::move(message)};
}

// The messages in the order TakeDue hands them over at `nowSeconds`.
std::vector<std::string> TakeAllDue(DueQueue& queue, std::int64_t nowSeconds) {
    std::vector<std::string> taken;
    // Each message is copied at once, and the loop ends when TakeDue returns null because nothing
    // more is due at nowSeconds.
    while (const DueReminder* reminder = queue.TakeDue(nowSeconds)) {
        taken.push_back(reminder->message);
    }
    return taken;
}

TEST(DueQueue, QueuesWhatHasNotPassedAndExistsNeverWhatWasDelivered) {
    DueReminder february = Reminder(12, 0, 0, "31 February");
    february.time.month = 2;
    february.time.day = 31;
    const std::vector<DueReminder> reminders{
        Reminder(11, 59, 59, "a second ago"), {{0, 0, 0, 8, 0, 0}, 1, "no weekday"},
        Reminder(12, 0, 0, "twin"),           Reminder(12, 0, 0, "twin"),
        Reminder(12, 0, 0, "delivered"),      february,
        Reminder(12, 0, 1, "ahead")};
    DeliveredOccurrences delivered;
    delivered.Add(Reminder(12, 0, 0, "twin"));  // one of two plans alike
    delivered.Add(Reminder(12, 0, 0, "delivered"));
    delivered.Add(Reminder(12, 0, 1, "ahead", 2));  // another action: another occurrence

    // With no jump, a reminder exactly at kNow is kept but one a second earlier is not.
    DueQueue queue(reminders, kNow, delivered, std::nullopt);

    // Of seven plans, five are dropped: the passed one, the zero date, one twin matched by its
    // delivery, the delivered one and 31 February.
    EXPECT_EQ(queue.size(), 2u);
    // kNowSeconds + 1 makes both 12:00:00 and 12:00:01 due.
    EXPECT_EQ(TakeAllDue(queue, kNowSeconds + 1), (std::vector<std::string>{"twin", "ahead"}));
}

TEST(DueQueue, HandsOverByDueMomentAcrossWakeUpsAndPlainOnesEqualMomentsInScheduleOrder) {
    const std::vector<DueReminder> reminders{
        Reminder(12, 0, 0, "first"), Reminder(12, 0, 0, "wake-up", kPowerActionRestorePowerOn),
        Reminder(12, 0, 0, "third"), Reminder(12, 0, 5, "wake-up later", 7),
        Reminder(12, 0, 9, "last")};
    DueQueue queue(reminders, kNow, DeliveredOccurrences{}, std::nullopt);

    ASSERT_TRUE(queue.HasWakeUps());
    EXPECT_EQ(queue.NextDueAt(false), kNowSeconds);
    EXPECT_EQ(queue.NextDueAt(true), kNowSeconds);
    // Reminders due at the same moment come in vector order, whether or not they are wake-ups.
    EXPECT_EQ(TakeAllDue(queue, kNowSeconds),
              (std::vector<std::string>{"first", "wake-up", "third"}));
    EXPECT_EQ(queue.NextDueAt(false), kNowSeconds + 9);
    // NextDueAt(false) skips wake-ups, landing on "last" at +9, while true also counts the
    // action-7 reminder at +5.
    EXPECT_EQ(queue.NextDueAt(true), kNowSeconds + 5);
    EXPECT_EQ(TakeAllDue(queue, kNowSeconds + 9),
              (std::vector<std::string>{"wake-up later", "last"}));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(queue.NextDueAt(false), std::nullopt);
}

// The wall clock jumped from 11:58 to 12:02: what lay in between comes at once, before anything
// else, however early the clock it is asked with.
TEST(DueQueue, TheOccurrencesAJumpWentOverComeAtOnceAndFirst) {
    const WallClockJump jump{{2024, 3, 15, 11, 58, 0}, {2024, 3, 15, 12, 2, 0}};
    DueReminder february = Reminder(11, 59, 0, "31 February");
    february.time.month = 2;
    february.time.day = 31;
    const std::vector<DueReminder> reminders{Reminder(11, 57, 59, "before the jump"),
                                             Reminder(11, 58, 0, "where it began"),
                                             february,
                                             Reminder(11, 59, 30, "delivered before"),
                                             Reminder(12, 1, 59, "just before its end", 7),
                                             Reminder(12, 2, 0, "where it ended")};
    DeliveredOccurrences delivered;
    delivered.Add(Reminder(11, 59, 30, "delivered before"));
    const LocalDateTime now{2024, 3, 15, 12, 2, 0};

    DueQueue queue(reminders, now, delivered, jump);

    // Before the jump, 31 February and the one already delivered are dropped, leaving 11:58:00,
    // 12:01:59 and 12:02:00.
    EXPECT_EQ(queue.size(), 3u);
    // Even with a clock of 0, the occurrences inside the jump are handed over, while 12:02:00
    // still waits for its moment.
    EXPECT_EQ(TakeAllDue(queue, 0),
              (std::vector<std::string>{"where it began", "just before its end"}));
    EXPECT_EQ(TakeAllDue(queue, kNowSeconds + 120), (std::vector<std::string>{"where it ended"}));
}

TEST(DeliveredOccurrences, CountsEqualOccurrencesAndForgetsThoseOfEarlierDays) {
    DeliveredOccurrences delivered;
    const DueReminder dayBefore{{2024, 3, 13, 23, 59, 59}, 1, "old"};
    const DueReminder twoDaysBefore{{2024, 3, 12, 8, 0, 0}, 1, "older"};
    delivered.Add(Reminder(8, 0, 0, "twice"));
    delivered.Add(Reminder(8, 0, 0, "twice"));
    delivered.Add(dayBefore);
    delivered.Add(twoDaysBefore);

    // The cutoff keeps the 13th and drops the 12th.
    delivered.ForgetBefore({2024, 3, 13});

    EXPECT_EQ(delivered.Count(Reminder(8, 0, 0, "twice")), 2);
    EXPECT_EQ(delivered.Count(dayBefore), 1);
    EXPECT_EQ(delivered.Count(twoDaysBefore), 0);
    // Equal adds share one entry, so size counts "twice" and "old".
    EXPECT_EQ(delivered.size(), 2u);
}

}  // namespace
}  // namespace veltaro
