#pragma once

namespace veltaro {

class ProcessSource;

// A process as the process manager knows it: its id and when it started (clock ticks since boot).
// The id alone is not enough, since the system hands it out again once its process has ended.
struct ProcessIdentity {
    int pid = 0;
    long long startTicks = 0;
    bool operator==(const ProcessIdentity&) const = default;
};

// Whether the process `identity` names still runs, rather than having ended or left its id to
// another process.
bool StillRuns(const ProcessIdentity& identity, const ProcessSource& source);

}  // namespace veltaro
