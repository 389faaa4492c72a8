#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace veltaro {

// Makes sure the program ends once it was told to, even when its UI thread never comes back from
// a call into code the program does not control. Armed by any end request (from a signal handler
// too); once `grace` has passed since, it looks on a thread of its own whether the UI thread is
// stuck, and if so runs `rescue` (which saves what must not be lost) and ends the process with
// status 0. The grace lets a call that was running when the end came (a plug-in's modal window,
// say) return as the exit closes it.
class ExitWatchdog {
public:
    // `stuck` and `rescue` run on the watchdog's thread.
    ExitWatchdog(std::function<bool()> stuck, std::function<void()> rescue,
                 std::chrono::milliseconds grace);
    ~ExitWatchdog();
    ExitWatchdog(const ExitWatchdog&) = delete;
    ExitWatchdog& operator=(const ExitWatchdog&) = delete;

    // Async-signal-safe.
    void Arm();

private:
    void Watch();

    std::function<bool()> stuck_;
    std::function<void()> rescue_;
    std::chrono::milliseconds grace_;
    sem_t armed_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Arms the watchdog of the process, if there is one; async-signal-safe.
void ArmExitWatchdog();

}  // namespace veltaro
