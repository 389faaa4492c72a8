/*
 * Stands in for the process source with processes a test makes up, kept in memory and keyed by
 * pid. Add writes a record to `processes` and appends the pid to `order`. End only removes the pid
 * from `order`: ProcessIds and StartTicks then lose it, while Describe, Modules and HoldsOpen
 * still answer from the record. Census returns whatever the test stored. The counters are mutable
 * so the const overrides can count calls.
 */
#pragma once

#include <algorithm>
#include <map>
#include <set>

#include "process/process_source.h"

namespace veltaro::testing {

// Processes that a test makes up; counts the passes over the ids and the descriptions asked for.
class FakeProcessSource final : public ProcessSource {
public:
    struct Process {
        std::optional<ProcessDescription> description;  // empty: can't be opened
        std::vector<ModuleEntry> modules;
        std::set<std::string> open;
        long long startTicks = 0;
    };

    std::optional<TaskCensus> Census() const override { return census; }
    std::vector<int> ProcessIds() const override {
        ++passes;
        return order;
    }
    std::optional<ProcessDescription> Describe(int pid) const override {
        ++describeCalls;
        // at throws std::out_of_range for a pid never added.
        return processes.at(pid).description;
    }
    std::optional<long long> StartTicks(int pid) const override {
        const auto process = processes.find(pid);
        // A pid must be both recorded and still in `order`, so an ended process has no start
        // ticks, just as a real one would.
        if (process == processes.end() ||
            std::find(order.begin(), order.end(), pid) == order.end()) {
            return std::nullopt;
        }
        return process->second.startTicks;
    }
    std::vector<ModuleEntry> Modules(int pid) const override { return processes.at(pid).modules; }
    std::vector<ThreadEntry> Threads(int) const override { return {}; }
    bool HoldsOpen(int pid, const std::string& path) const override {
        return processes.at(pid).open.count(path) > 0;
    }

    void Add(int pid, const std::string& name, std::vector<ModuleEntry> modules = {}) {
        ProcessDescription description{name, "/usr/bin/" + name, {}};
        // struct tm counts years from 1900 and months from 0, so this is 2026, month 12, day 11,
        // shown as "2026/12/11 00:00:00".
        description.createTime.tm_year = 126;
        description.createTime.tm_mday = 11;
        description.createTime.tm_mon = 11;
        description.startTicks = kStartTicks;
        // The record and its description carry the same start ticks, so the identity a row is
        // given matches StartTicks.
        processes[pid] = {description, std::move(modules), {}, kStartTicks};
        order.push_back(pid);
    }
    void End(int pid) { std::erase(order, pid); }

    // Every made-up process started at the same tick.
    static constexpr long long kStartTicks = 4711;

    std::map<int, Process> processes;
    std::vector<int> order;
    std::optional<TaskCensus> census;  // empty: every refresh makes a pass
    mutable int describeCalls = 0;
    mutable int passes = 0;
};

}  // namespace veltaro::testing
