/*
 * Keeps the process manager's list in step with the running processes and formats its cells.
 * RefreshProcessList matches the source's pids against the view's rows, appends rows for new
 * describable processes and removes rows whose pid is gone. ProcessListMemory carries the last
 * census and the undescribable pids from one call to the next. RefreshCounter paces the timer's
 * ticks and the periodic rebuilds.
 */
#include "process/process_list.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/interface_language.h"

namespace veltaro {

std::string PidCellText(int pid) {
    char text[32];
    // The space flag and width 8 right-align the id, so texts of equal width sort as numbers.
    std::snprintf(text, sizeof text, "% 8d", pid);
    return text;
}

std::string CreateTimeText(const std::tm& time) {
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", time.tm_year + 1900,
                  time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

std::string ProcessCountLine(std::size_t count, int language) {
    return (ShowsChineseTexts(language) ? "进程数量: " : "Process Count: ") + std::to_string(count);
}

namespace {

// Whether nothing can have changed since the last pass, counting the skip.
bool MaySkipPass(const std::optional<TaskCensus>& census, ProcessListMemory& memory) {
    // An empty census never matches, and at most 31 passes are skipped in a row, so the 32nd equal
    // census in a row runs a pass.
    if (census && census == memory.census &&
        memory.passesSkipped < ProcessListMemory::kMostPassesSkipped) {
        ++memory.passesSkipped;
        return true;
    }
    memory.census = census;
    memory.passesSkipped = 0;
    return false;
}

}  // namespace

void RefreshProcessList(ProcessListView& view, const ProcessSource& source, int language,
                        ProcessListMemory& memory) {
    if (MaySkipPass(source.Census(), memory)) {
        return;
    }
    // Known ids by row; an entry is cleared (-1) once its process is seen running.
    std::vector<int> known(view.RowCount());
    std::unordered_map<int, std::size_t> rowOfPid;
    for (std::size_t row = 0; row < known.size(); ++row) {
        known[row] = view.PidAt(row);
        rowOfPid.emplace(known[row], row);
    }
    const std::vector<int> pids = source.ProcessIds();
    std::unordered_set<int> stillUndescribed;
    for (const int pid : pids) {
        if (const auto found = rowOfPid.find(pid); found != rowOfPid.end()) {
            known[found->second] = -1;
        } else if (memory.undescribed.contains(pid)) {
            stillUndescribed.insert(pid);
        } else if (const std::optional<ProcessDescription> process = source.Describe(pid)) {
            view.AppendRow({{pid, process->startTicks},
                            process->name,
                            PidCellText(pid),
                            process->path,
                            CreateTimeText(process->createTime)});
        } else {
            stillUndescribed.insert(pid);
        }
    }
    // Replacing the set drops pids that have ended, so a later process given such an id is
    // described afresh.
    memory.undescribed = std::move(stillUndescribed);
    // Removing from the highest row down keeps the indices still to visit valid.
    for (std::size_t row = known.size(); row-- > 0;) {
        if (known[row] != -1) {
            view.RemoveRow(row);
        }
    }
    const std::string countLine = ProcessCountLine(pids.size(), language);
    if (view.CountLine() != countLine) {
        view.SetCountLine(countLine);
    }
}

std::vector<ModuleEntry> ModuleRowsOf(const ProcessSource& source, int pid) {
    std::vector<ModuleEntry> modules = source.Modules(pid);
    if (!modules.empty()) {
        // The first entry is the process's own executable.
        modules.erase(modules.begin());
    }
    return modules;
}

std::string ThreadIdText(int id) {
    char text[16];
    // The cast prints a negative id as its unsigned bit pattern, which takes at most ten
    // characters plus the terminator.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(id));
    return text;
}

RefreshCounter::Tick RefreshCounter::Next(bool visible) {
    Tick tick;
    // After the reset count_ is 0, so a rebuild tick always refreshes as well.
    if (count_ > kRebuildAfter) {
        tick.rebuild = true;
        count_ = 0;
    }
    tick.refresh = visible || count_ % 10 == 0;
    ++count_;
    return tick;
}

}  // namespace veltaro
