// The exit watchdog in a child process of the test, whose main thread plays the UI thread.
#include "platform/exit_watchdog.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>

#include "temp_folder.h"

namespace veltaro {
namespace {

constexpr int kEndedByItself = 7;

// Runs a child whose UI thread is stuck for good, or returns once the end was asked for; the
// child's exit status.
int ChildExitStatus(bool stuckForGood, const std::filesystem::path& rescued) {
    const pid_t child = ::fork();
    if (child == 0) {
        {
            std::atomic<bool> inCall{true};
            const ExitWatchdog watchdog([&] { return inCall.load(); },
                                        [&] { testing::WriteText(rescued, "saved"); },
                                        std::chrono::milliseconds(100));
            ArmExitWatchdog();
            if (stuckForGood) {
                for (;;) {
                    ::pause();
                }
            }
            // The call returns, and the exit goes on in order: the watchdog is let go.
            inCall.store(false);
        }
        ::_exit(kEndedByItself);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ExitWatchdog, EndsAProcessStuckAfterTheEndRequestOnlyAfterSavingIt) {
    const struct {
        bool stuckForGood;
        int status;
        bool rescued;
    } cases[] = {{true, 0, true}, {false, kEndedByItself, false}};
    for (const auto& c : cases) {
        testing::TempFolder folder;
        const std::filesystem::path rescued = folder.Path() / "rescued";
        EXPECT_EQ(ChildExitStatus(c.stuckForGood, rescued), c.status) << c.stuckForGood;
        EXPECT_EQ(std::filesystem::exists(rescued), c.rescued) << c.stuckForGood;
    }
}

}  // namespace
}  // namespace veltaro
