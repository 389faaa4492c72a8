/*
 * Parses the date, date-time and number operands of the command-line tool, and quotes user input
 * for echoing in messages. The parsers take only exact lengths and fixed layouts, leave the date
 * part to IsoDateAtStart and return nullopt for anything else. QuotedInput escapes the bytes a
 * terminal could act on and cuts the echo after kQuotedCharacters characters.
 */
#include "cli/operand_text.h"

#include <charconv>
#include <cstdio>

namespace veltaro {
namespace {

bool HasSeparator(std::string_view text, std::size_t position, char separator) {
    // A position past the end counts as no separator, so short text fails rather than reading out
    // of range.
    return position < text.size() && text[position] == separator;
}

// The "YYYY-MM-DD" at the start of `text`; the caller checks what follows.
std::optional<LocalDateTime> DateAtStart(std::string_view text) {
    const std::optional<LocalDate> date = IsoDateAtStart(text);
    return date ? std::optional(LocalDateTime{date->year, date->month, date->day, 0, 0, 0})
                : std::nullopt;
}

}  // namespace

std::optional<LocalDateTime> ParseDate(std::string_view text) {
    // Exactly ten characters, so nothing may follow the date.
    return text.size() == 10 ? DateAtStart(text) : std::nullopt;
}

std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
    // The layout is the date, a space at 10, hours at 11, ':' at 13, minutes at 14, ':' at 16 and
    // seconds at 17; the length check makes any other length fail through `date`.
    std::optional<LocalDateTime> date = text.size() == 19 ? DateAtStart(text) : std::nullopt;
    const std::optional<int> hour = FixedDigitsAt(text, 11, 2);
    const std::optional<int> minute = FixedDigitsAt(text, 14, 2);
    const std::optional<int> second = FixedDigitsAt(text, 17, 2);
    if (!date || !hour || !minute || !second || !HasSeparator(text, 10, ' ') ||
        !HasSeparator(text, 13, ':') || !HasSeparator(text, 16, ':')) {
        return std::nullopt;
    }
    // Second 60 is refused along with any hour past 23 or minute past 59.
    if (*hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    date->hour = *hour;
    date->minute = *minute;
    date->second = *second;
    return date;
}

std::optional<int> ParseNumberIn(std::string_view text, int first, int last) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars refuses a leading '+' or blank and any value outside int; stop != end refuses
    // trailing text, so "12a" fails, and ParseNumberIn("0", 1, 12) fails on its range.
    if (text.empty() || error != std::errc() || stop != end || value < first || value > last) {
        return std::nullopt;
    }
    return value;
}

std::string IsoDateText(const LocalDateTime& date) {
    return IsoDateOf(DateOf(date));
}

namespace {

constexpr std::size_t kQuotedCharacters = 80;

bool IsContinuationByte(unsigned char byte) {
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so the cap counts characters, not
    // bytes.
    return (byte & 0xC0) == 0x80;
}

// Escapes for the bytes a terminal could act on; C1 controls arrive as 0xC2 0x80..0x9F.
std::string EscapedByte(unsigned char byte) {
    switch (byte) {
        case '\n':
            return "\\n";
        case '\t':
            return "\\t";
        case '\r':
            return "\\r";
        case '\\':
            return "\\\\";
        case '\'':
            return "\\'";
        default:
            break;
    }
    char hex[5];
    // "\x" plus two hex digits and the terminator fill the five bytes.
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    return hex;
}

}  // namespace

std::string QuotedInput(std::string_view text) {
    std::string quoted = "'";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The 81st character ends the quote: it is closed and "..." follows outside it.
        if (!IsContinuationByte(byte) && ++characters > kQuotedCharacters) {
            return quoted + "'...";
        }
        // A 0xC2 lead followed by 0x80 to 0x9F is a C1 control; both bytes are escaped and i skips
        // past the second.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
                        IsContinuationByte(static_cast<unsigned char>(text[i + 1]));
        if (c1) {
            quoted += EscapedByte(byte) + EscapedByte(static_cast<unsigned char>(text[++i]));
        } else if (byte < 0x20 || byte == 0x7F || byte == '\\' || byte == '\'') {
            quoted += EscapedByte(byte);
        } else {
            quoted += static_cast<char>(byte);
        }
    }
    return quoted + "'";
}

}  // namespace veltaro
