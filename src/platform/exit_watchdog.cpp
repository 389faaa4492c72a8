/*
 * Runs the process's exit watchdog. The constructor starts a thread that sleeps on a semaphore
 * until Arm posts it; after the grace period the thread checks every 50 ms whether the UI thread
 * is stuck, and if so rescues and ends the process. A process-wide pointer lets the signal-safe
 * ArmExitWatchdog reach the live instance.
 */
#include "platform/exit_watchdog.h"

#include <unistd.h>

#include <cerrno>

namespace veltaro {
namespace {

std::atomic<ExitWatchdog*> processWatchdog{nullptr};

constexpr std::chrono::milliseconds kLookInterval{50};

}  // namespace

ExitWatchdog::ExitWatchdog(std::function<bool()> stuck, std::function<void()> rescue,
                           std::chrono::milliseconds grace)
    : stuck_(std::move(stuck)), rescue_(std::move(rescue)), grace_(grace) {
    ::sem_init(&armed_, 0, 0);
    thread_ = std::thread([this] { Watch(); });
    processWatchdog.store(this);
}

ExitWatchdog::~ExitWatchdog() {
    // Cleared first, so a signal during teardown no longer reaches this object.
    processWatchdog.store(nullptr);
    stopping_.store(true);
    ::sem_post(&armed_);
    thread_.join();
    ::sem_destroy(&armed_);
}

void ExitWatchdog::Arm() {
    ::sem_post(&armed_);
}

void ExitWatchdog::Watch() {
    // sem_wait is retried only when a signal interrupted it; the destructor's post also ends this
    // wait, and then the stop flag ends the loop.
    while (::sem_wait(&armed_) != 0 && errno == EINTR) {
    }
    const auto graceEnds = std::chrono::steady_clock::now() + grace_;
    while (!stopping_.load()) {
        if (std::chrono::steady_clock::now() >= graceEnds && stuck_()) {
            rescue_();
            ::_exit(0);
        }
        std::this_thread::sleep_for(kLookInterval);
    }
}

void ArmExitWatchdog() {
    if (ExitWatchdog* watchdog = processWatchdog.load()) {
        watchdog->Arm();
    }
}

}  // namespace veltaro
