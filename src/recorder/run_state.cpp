/*
 * Encodes and decodes the 72-byte run state and finds states by run. Serialization always writes
 * the second layout and computes the checksum last, over bytes 0 to 67. Deserialization checks the
 * magic, the checksum and the end byte, then hands off by version to one of two readers, and
 * rejects any state whose key, run time, sleep or stretches don't fit together. States are matched
 * to runs by start time and boot tag only, either by a reverse scan or through RunStates' map
 * keyed by the record's first 40 bytes. AdvanceRunState updates the live state at each beat.
 */
#include "recorder/run_state.h"

#include <algorithm>

namespace veltaro {
namespace {

constexpr std::uint32_t kMagic = 0x31535256;  // "VRS1"
constexpr std::uint16_t kTotalsVersion = 1;
constexpr std::uint16_t kStretchesVersion = 2;

// Both versions: magic, version, end at 6, checksum at 68 over all before it.
constexpr std::size_t kEndOffset = 6;
constexpr std::size_t kChecksumOffset = 68;

// The first version: the start time and boot tag as the run record's first 40 bytes, then the
// run time, the sleep and the suspends.
namespace totals {
constexpr std::size_t kKeyOffset = 8;
constexpr std::size_t kKeySize = 40;
constexpr std::size_t kDurationOffset = 48;
constexpr std::size_t kAsleepOffset = 56;
constexpr std::size_t kSuspendsOffset = 64;
}  // namespace totals

// The second version: the start time in 12 bytes (every field's range fits), which makes room for
// the awake stretches; a longest stretch of -1 marks them unknown.
namespace stretches {
constexpr std::size_t kIsDstOffset = 7;
constexpr std::size_t kYearOffset = 8;
constexpr std::size_t kYearDayOffset = 10;
constexpr std::size_t kMonthOffset = 12;  // then day, hour, minute, second, weekday: a byte each
constexpr std::size_t kReservedOffset = 18;
constexpr std::size_t kBootTagOffset = 20;
constexpr std::size_t kDurationOffset = 24;
constexpr std::size_t kAsleepOffset = 32;
constexpr std::size_t kLongestOffset = 40;
constexpr std::size_t kLastSleepEndOffset = 48;
constexpr std::size_t kLastSleepOffset = 56;
constexpr std::size_t kSuspendsOffset = 64;
constexpr std::int64_t kUnknown = -1;
}  // namespace stretches

// Writes the low `size` bytes of value, least significant first, and Get reads them back the same
// way, so a size-2 field comes back as value modulo 65536.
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

std::int64_t GetSigned(std::span<const std::uint8_t, kRunStateSize> bytes, std::size_t offset) {
    return static_cast<std::int64_t>(Get(bytes, offset, 8));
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
    // The run time is carried along, so IsPlausibleRunRecord on this record also checks
    // durationMs.
    return {state.startTime, state.bootTag, state.durationMs};
}

// The small fields of a start time, in the order the second version keeps them.
constexpr std::int32_t StartTime::*kStartBytes[] = {&StartTime::tm_mon,  &StartTime::tm_mday,
                                                    &StartTime::tm_hour, &StartTime::tm_min,
                                                    &StartTime::tm_sec,  &StartTime::tm_wday};

void PutStart(RunStateBytes& bytes, const StartTime& start) {
    using namespace stretches;
    // A tm_isdst of -1 is stored as the byte 0xFF, and GetStart's int8 cast reads it back as -1.
    bytes[kIsDstOffset] = static_cast<std::uint8_t>(start.tm_isdst);
    Put(bytes, kYearOffset, static_cast<std::uint16_t>(start.tm_year), 2);
    Put(bytes, kYearDayOffset, static_cast<std::uint16_t>(start.tm_yday), 2);
    for (std::size_t i = 0; i < std::size(kStartBytes); ++i) {
        bytes[kMonthOffset + i] = static_cast<std::uint8_t>(start.*kStartBytes[i]);
    }
}

StartTime GetStart(std::span<const std::uint8_t, kRunStateSize> bytes) {
    using namespace stretches;
    StartTime start;
    start.tm_isdst = static_cast<std::int8_t>(bytes[kIsDstOffset]);
    start.tm_year = static_cast<std::int16_t>(Get(bytes, kYearOffset, 2));
    start.tm_yday = static_cast<std::int32_t>(Get(bytes, kYearDayOffset, 2));
    for (std::size_t i = 0; i < std::size(kStartBytes); ++i) {
        start.*kStartBytes[i] = bytes[kMonthOffset + i];
    }
    return start;
}

RunState ReadTotalsVersion(std::span<const std::uint8_t, kRunStateSize> bytes) {
    using namespace totals;
    RunRecordBytes key{};
    // The 40 key bytes go into a zeroed 48-byte array, so the decoded run time is 0; the real run
    // time is read from offset 48.
    std::copy(bytes.begin() + kKeyOffset, bytes.begin() + kKeyOffset + kKeySize, key.begin());
    const RunRecord run = DeserializeRunRecord(key);
    RunState state;
    state.startTime = run.startTime;
    state.bootTag = run.bootTag;
    state.durationMs = GetSigned(bytes, kDurationOffset);
    state.asleepMs = GetSigned(bytes, kAsleepOffset);
    state.suspends = static_cast<std::uint32_t>(Get(bytes, kSuspendsOffset, 4));
    state.stretches = std::nullopt;
    return state;
}

std::optional<RunState> ReadStretchesVersion(std::span<const std::uint8_t, kRunStateSize> bytes) {
    using namespace stretches;
    // Bytes 18 and 19 must be zero, and anything else there rejects the state.
    if (Get(bytes, kReservedOffset, 2) != 0) {
        return std::nullopt;
    }
    RunState state;
    state.startTime = GetStart(bytes);
    state.bootTag = static_cast<std::uint32_t>(Get(bytes, kBootTagOffset, 4));
    state.durationMs = GetSigned(bytes, kDurationOffset);
    state.asleepMs = GetSigned(bytes, kAsleepOffset);
    state.suspends = static_cast<std::uint32_t>(Get(bytes, kSuspendsOffset, 4));
    const AwakeStretches awake{GetSigned(bytes, kLongestOffset),
                               GetSigned(bytes, kLastSleepEndOffset),
                               GetSigned(bytes, kLastSleepOffset)};
    // The unknown marker is accepted only in the exact form SerializeRunState writes, -1 followed
    // by two zeros; -1 with any other values rejects the state.
    if (awake.longestMs == kUnknown) {
        if (awake != AwakeStretches{kUnknown, 0, 0}) {
            return std::nullopt;
        }
        state.stretches = std::nullopt;
    } else {
        state.stretches = awake;
    }
    return state;
}

// Stretches that fit the run: none longer than the run, the last sleep within the run and within
// its sleep. (A stretch is not held to the awake total: the two clocks are read one after the
// other, and a beat may see a sleep in one before the other.)
bool AreStretchesOfRun(const AwakeStretches& awake, const RunState& state) {
    // Example: in a run of 10000 ms with 4000 ms asleep and a longest stretch of 6000, a last
    // sleep of 4000 ending at 10000 fits, while one ending at 3000 fails because it would have
    // begun before the run.
    return awake.longestMs >= 0 && awake.longestMs <= state.durationMs && awake.lastSleepMs >= 0 &&
           awake.lastSleepMs <= state.asleepMs && awake.lastSleepEndMs >= awake.lastSleepMs &&
           awake.lastSleepEndMs <= state.durationMs;
}

}  // namespace

RunStateBytes SerializeRunState(const RunState& state) {
    using namespace stretches;
    RunStateBytes bytes{};
    Put(bytes, 0, kMagic, 4);
    Put(bytes, 4, kStretchesVersion, 2);
    bytes[kEndOffset] = static_cast<std::uint8_t>(state.end);
    PutStart(bytes, state.startTime);
    Put(bytes, kBootTagOffset, state.bootTag, 4);
    Put(bytes, kDurationOffset, static_cast<std::uint64_t>(state.durationMs), 8);
    Put(bytes, kAsleepOffset, static_cast<std::uint64_t>(state.asleepMs), 8);
    // Unknown stretches are written as the marker -1, 0, 0, which ReadStretchesVersion turns back
    // into nullopt.
    const AwakeStretches awake = state.stretches.value_or(AwakeStretches{kUnknown, 0, 0});
    Put(bytes, kLongestOffset, static_cast<std::uint64_t>(awake.longestMs), 8);
    Put(bytes, kLastSleepEndOffset, static_cast<std::uint64_t>(awake.lastSleepEndMs), 8);
    Put(bytes, kLastSleepOffset, static_cast<std::uint64_t>(awake.lastSleepMs), 8);
    Put(bytes, kSuspendsOffset, state.suspends, 4);
    // Must come last, because the checksum covers every byte written before offset 68.
    Put(bytes, kChecksumOffset, Checksum(bytes), 4);
    return bytes;
}

std::optional<RunState> DeserializeRunState(std::span<const std::uint8_t, kRunStateSize> bytes) {
    const auto version = static_cast<std::uint16_t>(Get(bytes, 4, 2));
    if (Get(bytes, 0, 4) != kMagic || Get(bytes, kChecksumOffset, 4) != Checksum(bytes) ||
        bytes[kEndOffset] > static_cast<std::uint8_t>(RunEnd::Shutdown)) {
        return std::nullopt;
    }
    std::optional<RunState> state;
    // A version other than 1 or 2 leaves state empty, and the bytes are rejected below.
    if (version == kTotalsVersion) {
        state = ReadTotalsVersion(bytes);
    } else if (version == kStretchesVersion) {
        state = ReadStretchesVersion(bytes);
    }
    // Both layouts then face the same checks: the key must be a plausible run record, which
    // includes a run time under 100 years, and the asleep time must lie between 0 and the run
    // time.
    if (!state || !IsPlausibleRunRecord(KeyRecord(*state)) || state->asleepMs < 0 ||
        state->asleepMs > state->durationMs ||
        (state->stretches && !AreStretchesOfRun(*state->stretches, *state))) {
        return std::nullopt;
    }
    state->end = static_cast<RunEnd>(bytes[kEndOffset]);
    return state;
}

RunRecord RunOfState(const RunState& state) {
    return KeyRecord(state);
}

bool IsStateOf(const RunState& state, const RunRecord& run) {
    // The run time is ignored, so a state taken at any beat of the run matches the record.
    return state.startTime == run.startTime && state.bootTag == run.bootTag;
}

std::optional<RunState> StateOfRun(std::span<const RunState> states, const RunRecord& run) {
    // Searching from the back makes the match nearest the end of `states` win when several share
    // the run.
    const auto found = std::find_if(states.rbegin(), states.rend(),
                                    [&](const RunState& state) { return IsStateOf(state, run); });
    if (found == states.rend()) {
        return std::nullopt;
    }
    return *found;
}

namespace {

std::string KeyOf(const StartTime& startTime, std::uint32_t bootTag) {
    // The first 40 bytes hold the start time and boot tag, and the zero run time falls in the
    // dropped bytes, so every state of one run yields the same key.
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
    // insert_or_assign makes the state added last win for each run.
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
    const std::int64_t slept = asleepMs - state.asleepMs;
    // Points into the copy that is returned, so changes through it land in the result; it is null
    // when the stretches are unknown, and then only the totals change.
    AwakeStretches* awake = state.stretches ? &*state.stretches : nullptr;
    // Example: with lastSleepEndMs 0, a beat at 10000 ms whose asleep total grew by 4000 counts a
    // suspend and closes a stretch of 6000 ms (10000 - 4000 - 0); the next stretch starts at 10000
    // with a last sleep of 4000.
    if (slept >= kSuspendSeenMs) {
        ++state.suspends;
        if (awake) {
            // The stretch before the sleep ended as the sleep began.
            awake->longestMs =
                std::max(awake->longestMs, durationMs - slept - awake->lastSleepEndMs);
            awake->lastSleepEndMs = durationMs;
            awake->lastSleepMs = slept;
        }
    }
    state.durationMs = durationMs;
    // The total never decreases, so a smaller reading, which gives a negative slept, changes
    // nothing.
    state.asleepMs = std::max(state.asleepMs, asleepMs);
    if (awake) {
        // This also counts the stretch still going, so longestMs covers the current one.
        awake->longestMs = std::max(awake->longestMs, durationMs - awake->lastSleepEndMs);
    }
    return state;
}

}  // namespace veltaro
