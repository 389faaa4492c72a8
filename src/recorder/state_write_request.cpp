/*
 * Hands write requests to the heartbeat thread and waits for them by ticket. Each WriteNow takes
 * the next number in asked_, and Answer marks every request asked so far as served and stores
 * whether the write succeeded.
 */
#include "recorder/state_write_request.h"

namespace veltaro {

bool StateWriteRequest::WriteNow(RunEnd end, std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    end_ = end;
    const std::uint64_t ticket = ++asked_;
    lock.unlock();
    wake_.Wake();
    lock.lock();
    return answered_.wait_for(lock, bound, [&] { return served_ >= ticket; }) && lastWritten_;
}

std::optional<RunEnd> StateWriteRequest::Pending() const {
    std::lock_guard lock(mutex_);
    if (served_ == asked_) {
        return std::nullopt;
    }
    return end_;
}

void StateWriteRequest::Answer(bool written) {
    {
        std::lock_guard lock(mutex_);
        served_ = asked_;
        lastWritten_ = written;
    }
    answered_.notify_all();
}

}  // namespace veltaro
