#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "recorder/run_record.h"

namespace veltaro {

// How a run ended. Runs recorded before the run states were kept have no state at all: unknown.
enum class RunEnd : std::uint8_t {
    Unclean = 0,      // the last beat is all there is: a power cut, a crash, a kill
    ProgramExit = 1,  // the program ended in order; the computer may have run on
    Shutdown = 2,     // logind announced the shutdown
};

// Where a run's stretches awake lie, in run time (the boot clock's milliseconds). A sleep is
// placed where the heartbeat saw it over: ending at the first beat after it.
struct AwakeStretches {
    // The longest stretch awake between suspends, the current one included.
    std::int64_t longestMs = 0;
    // When the last sleep ended, and so the current stretch began (0 before any sleep), and how
    // long it was.
    std::int64_t lastSleepEndMs = 0;
    std::int64_t lastSleepMs = 0;

    bool operator==(const AwakeStretches&) const = default;
};

// What a run's 48-byte record can't hold: its sleep and its end, keyed by the run's identity.
struct RunState {
    StartTime startTime;
    std::uint32_t bootTag = 0;
    // The run time when the state was taken: the exact moment of a clean end.
    std::int64_t durationMs = 0;
    std::int64_t asleepMs = 0;
    std::uint32_t suspends = 0;
    RunEnd end = RunEnd::Unclean;
    // Unknown in the states of the first version, which kept only the totals.
    std::optional<AwakeStretches> stretches = AwakeStretches{};

    bool operator==(const RunState&) const = default;
};

inline constexpr std::size_t kRunStateSize = 72;
using RunStateBytes = std::array<std::uint8_t, kRunStateSize>;

// The on-disk form, little-endian: a magic and version, the fields, and a checksum so that a torn
// or foreign record is never taken for a state. Written in the second version, which adds the
// awake stretches in the same 72 bytes by keeping the start time in fewer.
RunStateBytes SerializeRunState(const RunState& state);
// Empty when the bytes are no whole, plausible state of either version.
std::optional<RunState> DeserializeRunState(std::span<const std::uint8_t, kRunStateSize> bytes);

bool IsStateOf(const RunState& state, const RunRecord& run);
// The run a state belongs to, as the log would hold it when the state was taken.
RunRecord RunOfState(const RunState& state);
// The state of `run` among `states`: the one taken last.
std::optional<RunState> StateOfRun(std::span<const RunState> states, const RunRecord& run);

// The states of many runs, found by run in constant time; a later state of a run replaces an
// earlier one.
class RunStates {
public:
    RunStates() = default;
    explicit RunStates(std::span<const RunState> states);
    void Add(const RunState& state);
    std::optional<RunState> Find(const RunRecord& run) const;

private:
    std::unordered_map<std::string, RunState> byRun_;
};

// The word for how a run ended, as reports print it; "unknown" for a run without a state.
const char* RunEndText(const std::optional<RunState>& state);

// A suspend is told from a late beat by the time asleep growing at least this much.
inline constexpr std::int64_t kSuspendSeenMs = 1000;

// The running state of the current run, brought up to date at each beat: the asleep time is the
// boot clock's lead over the awake clock, and each jump of it a suspend, which ends the stretch
// awake before it.
RunState AdvanceRunState(RunState state, std::int64_t durationMs, std::int64_t asleepMs);

}  // namespace veltaro
