// The scheduler on real wall-clock timers, with the arming decisions taken at an injected "now"
// that is the real current second.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/file_descriptor.h"
#include "remind/power_action.h"
#include "scheduler_fixture.h"
#include "zone_scope.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using testing::At;
using testing::Eventually;
using testing::RealNow;
using testing::SchedulerFixture;
using testing::ZoneScope;

// Lowers the soft limit of open files for the test's span.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t files) {
        ::getrlimit(RLIMIT_NOFILE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = files;
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &previous_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit previous_{};
};

// Takes every descriptor left, and gives them back at the end.
class AllDescriptorsTaken {
public:
    AllDescriptorsTaken() {
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            taken_.push_back(fd);
        }
    }
    ~AllDescriptorsTaken() {
        for (const int fd : taken_) {
            ::close(fd);
        }
    }
    AllDescriptorsTaken(const AllDescriptorsTaken&) = delete;
    AllDescriptorsTaken& operator=(const AllDescriptorsTaken&) = delete;

private:
    std::vector<int> taken_;
};

TEST_F(SchedulerFixture, ArmsOnlyWhatHasNotPassedAndExists) {
    const std::int64_t now = clock_.now;
    DueReminder impossible = At(now + 60, "31 February");
    impossible.time.month = 2;
    impossible.time.day = 31;
    scheduler_.Start({At(now - 1, "a second ago"),
                      {{0, 0, 0, 8, 0, 0}, 1, "no weekday"},
                      impossible,
                      At(now, "now"),
                      At(now + 3600, "in an hour")});

    EXPECT_EQ(WaitForDelivered(1), (std::vector<std::string>{"now"}));
    // The next cycle arms the hour ahead only: now is not armed again.
    EXPECT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == 1; }));
    scheduler_.Update({});
    EXPECT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == 0; }));
    EXPECT_EQ(WaitForDelivered(2, 100ms).size(), 1u);
}

TEST_F(SchedulerFixture, RemindersDueTogetherComeOneAfterAnotherInOrder) {
    holdAlerts_ = true;
    const std::int64_t now = clock_.now;
    scheduler_.Start({At(now, "first"), At(now, "second"), At(now + 1, "third")});

    EXPECT_EQ(WaitForDelivered(1), (std::vector<std::string>{"first"}));
    std::this_thread::sleep_for(1500ms);  // the third comes due while the first is still open
    EXPECT_EQ(WaitForDelivered(1).size(), 1u) << "never two alerts at once";
    scheduler_.AlertClosed();
    EXPECT_EQ(WaitForDelivered(2), (std::vector<std::string>{"first", "second"}));
    scheduler_.AlertClosed();
    EXPECT_EQ(WaitForDelivered(3), (std::vector<std::string>{"first", "second", "third"}));
    scheduler_.AlertClosed();
}

TEST_F(SchedulerFixture, StopEndsTheThreadAlsoWhileAnAlertIsOpen) {
    holdAlerts_ = true;
    scheduler_.Start({At(clock_.now, "open")});
    ASSERT_EQ(WaitForDelivered(1).size(), 1u);

    const auto begin = std::chrono::steady_clock::now();
    scheduler_.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
}

TEST_F(SchedulerFixture, AnUpdateWhileAnAlertIsOpenTakesEffectAfterIt) {
    holdAlerts_ = true;
    const std::int64_t now = clock_.now;
    scheduler_.Start({At(now, "open"), At(now + 3600, "dropped")});
    ASSERT_EQ(WaitForDelivered(1).size(), 1u);

    clock_.now = RealNow();
    scheduler_.Update({At(clock_.now, "replacement")});
    scheduler_.AlertClosed();

    EXPECT_EQ(WaitForDelivered(2), (std::vector<std::string>{"open", "replacement"}));
    scheduler_.AlertClosed();
}

// A rebuild while an alert is open (a resume, a set clock) must not lose a reminder that came
// due meanwhile: the new schedule counts it as passed.
TEST_F(SchedulerFixture, AReminderDueWhileAnAlertIsOpenSurvivesAnUpdate) {
    holdAlerts_ = true;
    const std::int64_t now = clock_.now;
    scheduler_.Start({At(now, "open"), At(now + 1, "due meanwhile")});
    ASSERT_EQ(WaitForDelivered(1).size(), 1u);
    std::this_thread::sleep_for(1500ms);

    clock_.now = RealNow();
    scheduler_.Update({At(clock_.now + 3600, "later")});
    scheduler_.AlertClosed();

    EXPECT_EQ(WaitForDelivered(2), (std::vector<std::string>{"open", "due meanwhile"}));
    scheduler_.AlertClosed();
    EXPECT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == 1; })) << "the new schedule";
    EXPECT_EQ(WaitForDelivered(3, 100ms).size(), 2u);
}

TEST_F(SchedulerFixture, AWakeUpPlanFiresAlsoWithoutWakeUpTimers) {
    scheduler_.Start({At(clock_.now, "restore", 7)});
    EXPECT_EQ(WaitForDelivered(1), (std::vector<std::string>{"restore"}));
}

// Plans cost no descriptors of their own: with far fewer descriptors than plans, every plan is
// armed, the program can still open files, and every plan comes in due order, the wake-up ones
// among them.
TEST_F(SchedulerFixture, ElevenHundredPlansAllComeInOrderUnderALimitOfSixtyFourFiles) {
    const DescriptorLimit limit(64);
    constexpr int kPlans = 1100;
    std::vector<DueReminder> reminders;
    std::vector<std::string> expected;
    for (int i = 0; i < kPlans; ++i) {
        // From two seconds on, three seconds of plans, many in each second.
        reminders.push_back(At(clock_.now + 2 + i * 3 / kPlans, "plan " + std::to_string(i),
                               i % 10 == 0 ? kPowerActionRestorePowerOn : 1));
        expected.push_back(reminders.back().message);
    }
    scheduler_.Start(reminders);

    EXPECT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == kPlans; }))
        << "armed: " << scheduler_.ArmedCount();
    const FileDescriptor file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(file.IsOpen()) << "descriptors left to the rest of the program";
    EXPECT_EQ(WaitForDelivered(kPlans, 10s), expected);
}

TEST_F(SchedulerFixture, ATimerThatCannotBeOpenedIsReportedAndTheRemindersComeLater) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' type checks test memory through a pipe: with every descriptor taken they
    // report every object they have not met yet as invalid.
    GTEST_SKIP() << "needs descriptors the sanitizers take for their own checks";
#endif
    ::testing::internal::CaptureStderr();
    const DueReminder later = At(clock_.now + 3600, "later");
    {
        const DescriptorLimit limit(64);
        const AllDescriptorsTaken taken;
        scheduler_.Start({later});
        ASSERT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == 1; }));
    }
    clock_.now = RealNow();
    scheduler_.Update({At(clock_.now, "now"), later});
    EXPECT_EQ(WaitForDelivered(1), (std::vector<std::string>{"now"}));
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("no reminder can come due: a timer could not be opened"),
              std::string::npos)
        << reported;
}

// Delivered at its time, then half a minute on the zone moves the wall clock two minutes back:
// its time lies ahead again, and it must not come a second time (a second Shutdown).
TEST_F(SchedulerFixture, ADeliveredReminderStaysDeliveredWhenTheZoneMovesTheClockBack) {
    const ZoneScope oldZone("AAA-8");
    const std::int64_t firedAt = clock_.now;
    const DueReminder once = At(firedAt, "once");
    const DueReminder later = At(firedAt + 3600, "later");
    scheduler_.Start({once});
    ASSERT_EQ(WaitForDelivered(1), (std::vector<std::string>{"once"}));
    clock_.now = firedAt + 30;
    scheduler_.Update({once, later});
    ASSERT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == 1; }));

    const ZoneScope newZone("CCC-7:58");
    scheduler_.Update({once, later, At(firedAt + 7200, "even later")});

    EXPECT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == 2; }))
        << "armed: " << scheduler_.ArmedCount();
}

// The first schedule may come before the start: there is no zone change to make up for.
TEST_F(SchedulerFixture, AnUpdateBeforeTheStartDeliversNothingLate) {
    const std::vector<DueReminder> reminders{At(clock_.now - 3600, "an hour ago"),
                                             At(clock_.now + 3600, "later")};
    scheduler_.Update(reminders);
    scheduler_.Start(reminders);
    ASSERT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == 1; }));
    EXPECT_EQ(WaitForDelivered(1, 200ms), std::vector<std::string>{});
}

// The zone moves the wall clock two minutes forward: a reminder due in a minute was jumped over
// and comes at once; one due in two minutes and a second comes at that wall-clock time of the
// new zone, a second later.
TEST_F(SchedulerFixture, AZoneChangeForwardDeliversWhatItJumpedOverAndKeepsWallClockTimes) {
    const ZoneScope oldZone("AAA-8");
    const std::int64_t start = clock_.now;
    const std::vector<DueReminder> reminders{At(start + 60, "jumped over"),
                                             At(start + 121, "at its wall-clock time"),
                                             At(start + 3600, "later")};
    scheduler_.Start(reminders);
    ASSERT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == 3; }));

    const ZoneScope newZone("BBB-8:02");
    clock_.now = RealNow();
    scheduler_.Update(reminders);

    EXPECT_EQ(WaitForDelivered(2),
              (std::vector<std::string>{"jumped over", "at its wall-clock time"}));
    EXPECT_TRUE(Eventually([&] { return scheduler_.ArmedCount() == 1; }));
}

}  // namespace
}  // namespace veltaro
