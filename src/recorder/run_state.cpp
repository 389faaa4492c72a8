#include "recorder/run_state.h"

#include <algorithm>

namespace veltaro {
namespace {

constexpr std::uint32_t kMagic = 0x31535256;  // "VRS1"
constexpr std::uint16_t kVersion = 1;

constexpr std::size_t kStartOffset = 8;
constexpr std::size_t kBootTagOffset = 44;
constexpr std::size_t kDurationOffset = 48;
constexpr std::size_t kAsleepOffset = 56;
constexpr std::size_t kSuspendsOffset = 64;
constexpr std::size_t kChecksumOffset = 68;

void Put(RunStateBytes& bytes, std::size_t offset, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t Get(std::span<const std::uint8_t, kRunStateSize> bytes, std::size_t offset,
                  std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

// FNV-1a over everything before the checksum.
std::uint32_t Checksum(std::span<const std::uint8_t, kRunStateSize> bytes) {
    std::uint32_t hash = 0x811c9dc5u;
    for (std::size_t i = 0; i < kChecksumOffset; ++i) {
        hash = (hash ^ bytes[i]) * 0x01000193u;
    }
    return hash;
}

// The start time and boot tag go through the run record's own form, so both files key a run
// the same way.
RunRecord KeyRecord(const RunState& state) {
    return {state.startTime, state.bootTag, state.durationMs};
}

}  // namespace

RunStateBytes SerializeRunState(const RunState& state) {
    RunStateBytes bytes{};
    Put(bytes, 0, kMagic, 4);
    Put(bytes, 4, kVersion, 2);
    bytes[6] = static_cast<std::uint8_t>(state.end);
    const RunRecordBytes key = SerializeRunRecord(KeyRecord(state));
    std::copy(key.begin(), key.begin() + 40, bytes.begin() + kStartOffset);
    Put(bytes, kDurationOffset, static_cast<std::uint64_t>(state.durationMs), 8);
    Put(bytes, kAsleepOffset, static_cast<std::uint64_t>(state.asleepMs), 8);
    Put(bytes, kSuspendsOffset, state.suspends, 4);
    Put(bytes, kChecksumOffset, Checksum(bytes), 4);
    return bytes;
}

std::optional<RunState> DeserializeRunState(std::span<const std::uint8_t, kRunStateSize> bytes) {
    if (Get(bytes, 0, 4) != kMagic || Get(bytes, 4, 2) != kVersion ||
        Get(bytes, kChecksumOffset, 4) != Checksum(bytes) ||
        bytes[6] > static_cast<std::uint8_t>(RunEnd::Shutdown)) {
        return std::nullopt;
    }
    RunRecordBytes key{};
    std::copy(bytes.begin() + kStartOffset, bytes.begin() + kStartOffset + 40, key.begin());
    const RunRecord run = DeserializeRunRecord(key);
    RunState state;
    state.startTime = run.startTime;
    state.bootTag = run.bootTag;
    state.durationMs = static_cast<std::int64_t>(Get(bytes, kDurationOffset, 8));
    state.asleepMs = static_cast<std::int64_t>(Get(bytes, kAsleepOffset, 8));
    state.suspends = static_cast<std::uint32_t>(Get(bytes, kSuspendsOffset, 4));
    state.end = static_cast<RunEnd>(bytes[6]);
    if (!IsPlausibleRunRecord(KeyRecord(state)) || state.asleepMs < 0 ||
        state.asleepMs > state.durationMs) {
        return std::nullopt;
    }
    return state;
}

bool IsStateOf(const RunState& state, const RunRecord& run) {
    return state.startTime == run.startTime && state.bootTag == run.bootTag;
}

std::optional<RunState> StateOfRun(std::span<const RunState> states, const RunRecord& run) {
    const auto found = std::find_if(states.rbegin(), states.rend(),
                                    [&](const RunState& state) { return IsStateOf(state, run); });
    if (found == states.rend()) {
        return std::nullopt;
    }
    return *found;
}

namespace {

std::string KeyOf(const StartTime& startTime, std::uint32_t bootTag) {
    const RunRecordBytes bytes = SerializeRunRecord({startTime, bootTag, 0});
    return {bytes.begin(), bytes.begin() + 40};
}

}  // namespace

RunStates::RunStates(std::span<const RunState> states) {
    for (const RunState& state : states) {
        Add(state);
    }
}

void RunStates::Add(const RunState& state) {
    byRun_.insert_or_assign(KeyOf(state.startTime, state.bootTag), state);
}

std::optional<RunState> RunStates::Find(const RunRecord& run) const {
    const auto found = byRun_.find(KeyOf(run.startTime, run.bootTag));
    if (found == byRun_.end()) {
        return std::nullopt;
    }
    return found->second;
}

const char* RunEndText(const std::optional<RunState>& state) {
    if (!state) {
        return "unknown";
    }
    switch (state->end) {
        case RunEnd::Shutdown:
            return "shutdown";
        case RunEnd::ProgramExit:
            return "program_exit";
        case RunEnd::Unclean:
            break;
    }
    return "unclean";
}

RunState AdvanceRunState(RunState state, std::int64_t durationMs, std::int64_t asleepMs) {
    asleepMs = std::clamp<std::int64_t>(asleepMs, 0, durationMs);
    if (asleepMs - state.asleepMs >= kSuspendSeenMs) {
        ++state.suspends;
    }
    state.durationMs = durationMs;
    state.asleepMs = std::max(state.asleepMs, asleepMs);
    return state;
}

}  // namespace veltaro
