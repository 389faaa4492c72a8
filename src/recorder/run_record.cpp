/*
 * Converts run records to and from their 48-byte little-endian form, checks whether a decoded
 * record is plausible, and copies start times between StartTime and std::tm. Serializing and
 * deserializing use the same positions: the nine start-time fields as 32-bit words in
 * kStartTimeFields order, then the boot tag and run time at the struct's own offsets.
 */
#include "recorder/run_record.h"

namespace veltaro {
namespace {

// Writes the low sizeof(Unsigned) bytes of value, least significant first, so 0x1234 written as a
// 4-byte value becomes the bytes 34 12 00 00 starting at offset.
template <class Unsigned>
void PutLittleEndian(RunRecordBytes& bytes, std::size_t offset, Unsigned value) {
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

template <class Unsigned>
Unsigned GetLittleEndian(std::span<const std::uint8_t, kRunRecordSize> bytes, std::size_t offset) {
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        // The inner cast widens the byte before the shift, and the outer cast brings a result that
        // was promoted to int back to Unsigned's width when the type is narrow.
        value |= static_cast<Unsigned>(static_cast<Unsigned>(bytes[offset + i]) << (8 * i));
    }
    return value;
}

// The nine start-time fields in their on-disk order.
constexpr std::int32_t StartTime::*kStartTimeFields[] = {
    &StartTime::tm_sec,  &StartTime::tm_min,  &StartTime::tm_hour,
    &StartTime::tm_mday, &StartTime::tm_mon,  &StartTime::tm_year,
    &StartTime::tm_wday, &StartTime::tm_yday, &StartTime::tm_isdst,
};

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

// 100 years in milliseconds: 36525 days of 86400 s at 1000 ms each.
constexpr std::int64_t kHundredYearsMs = 100LL * 36525 * 24 * 3600 * 10;

}  // namespace

// Each field is checked on its own, so the test doesn't check that mday fits the month or that
// wday and yday agree with the date.
bool IsPlausibleRunRecord(const RunRecord& record) {
    const StartTime& start = record.startTime;
    // tm_sec may be 60 in a leap second; tm_isdst is negative when unknown.
    return InRange(start.tm_sec, 0, 60) && InRange(start.tm_min, 0, 59) &&
           InRange(start.tm_hour, 0, 23) && InRange(start.tm_mday, 1, 31) &&
           InRange(start.tm_mon, 0, 11) && InRange(start.tm_year, 70, 200) &&
           InRange(start.tm_wday, 0, 6) && InRange(start.tm_yday, 0, 365) &&
           InRange(start.tm_isdst, -1, 1) && record.durationMs >= 0 &&
           record.durationMs < kHundredYearsMs;
}

bool IsSameRun(const RunRecord& a, const RunRecord& b) {
    return a.startTime == b.startTime && a.bootTag == b.bootTag;
}

StartTime StartTimeFromTm(const std::tm& time) {
    return {time.tm_sec,  time.tm_min,  time.tm_hour, time.tm_mday, time.tm_mon,
            time.tm_year, time.tm_wday, time.tm_yday, time.tm_isdst};
}

std::tm TmFromStartTime(const StartTime& time) {
    // Value-initialised so that any members std::tm has beyond these nine are zero rather than
    // indeterminate.
    std::tm result{};
    result.tm_sec = time.tm_sec;
    result.tm_min = time.tm_min;
    result.tm_hour = time.tm_hour;
    result.tm_mday = time.tm_mday;
    result.tm_mon = time.tm_mon;
    result.tm_year = time.tm_year;
    result.tm_wday = time.tm_wday;
    result.tm_yday = time.tm_yday;
    result.tm_isdst = time.tm_isdst;
    return result;
}

RunRecordBytes SerializeRunRecord(const RunRecord& record) {
    RunRecordBytes bytes{};
    std::size_t offset = 0;
    for (const auto field : kStartTimeFields) {
        // A signed field is written as its 32-bit two's-complement pattern, so a tm_isdst of -1
        // becomes FF FF FF FF; offsets run 0, 4 and so on up to 32.
        PutLittleEndian(bytes, offset, static_cast<std::uint32_t>(record.startTime.*field));
        offset += 4;
    }
    PutLittleEndian(bytes, offsetof(RunRecord, bootTag), record.bootTag);
    PutLittleEndian(bytes, offsetof(RunRecord, durationMs),
                    static_cast<std::uint64_t>(record.durationMs));
    return bytes;
}

RunRecord DeserializeRunRecord(std::span<const std::uint8_t, kRunRecordSize> bytes) {
    RunRecord record;
    std::size_t offset = 0;
    for (const auto field : kStartTimeFields) {
        record.startTime.*field =
            static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(bytes, offset));
        offset += 4;
    }
    record.bootTag = GetLittleEndian<std::uint32_t>(bytes, offsetof(RunRecord, bootTag));
    record.durationMs = static_cast<std::int64_t>(
        GetLittleEndian<std::uint64_t>(bytes, offsetof(RunRecord, durationMs)));
    return record;
}

}  // namespace veltaro
