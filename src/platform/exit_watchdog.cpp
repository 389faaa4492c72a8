#include "platform/exit_watchdog.h"

#include <unistd.h>

#include <cerrno>

namespace veltaro {
namespace {

std::atomic<ExitWatchdog*> processWatchdog{nullptr};

}  // namespace

ExitWatchdog::ExitWatchdog(std::function<bool()> stuck, std::function<void()> rescue,
                           std::chrono::milliseconds look)
    : stuck_(std::move(stuck)), rescue_(std::move(rescue)), look_(look) {
    ::sem_init(&armed_, 0, 0);
    thread_ = std::thread([this] { Watch(); });
    processWatchdog.store(this);
}

ExitWatchdog::~ExitWatchdog() {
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
    while (::sem_wait(&armed_) != 0 && errno == EINTR) {
    }
    while (!stopping_.load()) {
        if (stuck_()) {
            rescue_();
            ::_exit(0);
        }
        std::this_thread::sleep_for(look_);
    }
}

void ArmExitWatchdog() {
    if (ExitWatchdog* watchdog = processWatchdog.load()) {
        watchdog->Arm();
    }
}

}  // namespace veltaro
