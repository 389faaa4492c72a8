/*
 * Checks that every report reaches standard error as one whole line behind "veltaro: ", that a
 * once-only report of a cause stays silent until that cause is forgotten, and that lines written
 * by several threads at once never cut into each other.
 */
#include "platform/problem_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace veltaro {
namespace {

TEST(ProblemReport, EveryLineHasThePrefixAndACauseIsSaidOnceUntilForgotten) {
    ::testing::internal::CaptureStderr();
    ReportProblem("first");
    ReportProblem("first");
    ReportProblemOnce("test-cause", "once");
    ReportProblemOnce("test-cause", "not again");
    // Forgetting the cause clears its mark, so the next once-only report for it prints again.
    ForgetProblem("test-cause");
    ReportProblemOnce("test-cause", "again after the cure");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "veltaro: first\nveltaro: first\nveltaro: once\nveltaro: again after the cure\n");
}

// The heartbeat, the scheduler and the UI thread report at once: no line is cut by another.
TEST(ProblemReport, LinesFromManyThreadsStayWhole) {
    const std::string line(300, 'x');
    ::testing::internal::CaptureStderr();
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&line] {
            for (int count = 0; count < 200; ++count) {
                ReportProblem(line);
            }
        });
    }
    // Clearing the vector joins every jthread, so all lines are written before the capture is read
    // back.
    threads.clear();
    std::istringstream written(::testing::internal::GetCapturedStderr());
    int lines = 0;
    for (std::string text; std::getline(written, text); ++lines) {
        // A line cut by another thread's write would fail this comparison or change the count of 4
        // threads × 200 reports = 800.
        ASSERT_EQ(text, "veltaro: " + line);
    }
    EXPECT_EQ(lines, 800);
}

}  // namespace
}  // namespace veltaro
