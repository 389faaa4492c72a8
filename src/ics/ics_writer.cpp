/*
 * Writes an iCalendar stream: a VCALENDAR header, one VEVENT per event, then the end line. Each
 * content line passes through IcsFoldedLine, so it ends in CRLF and is folded at 75 octets. Text
 * values go through IcsEscapedText first. Every event shares one DTSTAMP, made from stampSeconds.
 */
#include "ics/ics_writer.h"

#include <cstdio>
#include <ctime>

namespace veltaro {
namespace {

constexpr std::size_t kMaxLineOctets = 75;

bool IsContinuationByte(char c) {
    // In UTF-8, bytes of the form 10xxxxxx continue a character; a fold must not be placed just
    // before one.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string DateValue(const LocalDate& date) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

std::string DateTimeValue(const LocalDateTime& time) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    return text;
}

std::string UtcStamp(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    return DateTimeValue(LocalDateTimeFromTm(utc)) + "Z";
}

void WriteEvent(const IcsEvent& event, const std::string& stamp, std::ostream& out) {
    const auto line = [&out](std::string_view text) { out << IcsFoldedLine(text); };
    line("BEGIN:VEVENT");
    line("UID:" + event.uid);
    line("DTSTAMP:" + stamp);
    if (event.allDay) {
        const LocalDate day = DateOf(event.start);
        line("DTSTART;VALUE=DATE:" + DateValue(day));
        // The DTEND of a date is exclusive, so a one-day event ends on the next day; TRANSPARENT
        // keeps it from showing as busy time.
        line("DTEND;VALUE=DATE:" + DateValue(AddDays(day, 1)));
        line("TRANSP:TRANSPARENT");
    } else {
        line("DTSTART:" + DateTimeValue(event.start));
    }
    if (!event.rule.empty()) {
        line("RRULE:" + event.rule);
    }
    line("SUMMARY:" + IcsEscapedText(event.summary));
    if (!event.description.empty()) {
        line("DESCRIPTION:" + IcsEscapedText(event.description));
    }
    if (event.alarm) {
        line("BEGIN:VALARM");
        line("ACTION:DISPLAY");
        line("TRIGGER:PT0S");
        line("DESCRIPTION:" + IcsEscapedText(event.summary));
        line("END:VALARM");
    }
    line("END:VEVENT");
}

}  // namespace

std::string IcsEscapedText(std::string_view text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ';' || c == ',') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;  // the \n that follows stands for the pair
        } else if (c == '\n' || c == '\r') {
            escaped += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            escaped += ' ';  // TEXT holds no other control characters
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string IcsFoldedLine(std::string_view line) {
    std::string folded;
    // Continuation lines start with a space, which counts toward their 75 octets.
    std::size_t room = kMaxLineOctets;
    while (line.size() > room) {
        std::size_t cut = room;
        // Backs off to the start of a multi-byte character. With a 3-byte character at indices 74
        // to 76, cut drops from 75 to 74, and the whole character moves to the next line.
        while (cut > 0 && IsContinuationByte(line[cut])) {
            --cut;
        }
        folded.append(line.substr(0, cut));
        folded += "\r\n ";
        line.remove_prefix(cut);
        // For a 200-octet ASCII line, the pieces carry 75, 74 and 51 octets of the text.
        room = kMaxLineOctets - 1;
    }
    folded.append(line);
    folded += "\r\n";
    return folded;
}

void WriteIcsCalendar(std::span<const IcsEvent> events, std::int64_t stampSeconds,
                      std::ostream& out) {
    // Uses gmtime_r with a trailing Z, so the stamp does not depend on the computer's time zone.
    const std::string stamp = UtcStamp(stampSeconds);
    out << IcsFoldedLine("BEGIN:VCALENDAR") << IcsFoldedLine("VERSION:2.0")
        << IcsFoldedLine("PRODID:-//Veltaro Studio//veltaro-cli//EN")
        << IcsFoldedLine("CALSCALE:GREGORIAN");
    for (const IcsEvent& event : events) {
        WriteEvent(event, stamp, out);
    }
    out << IcsFoldedLine("END:VCALENDAR");
}

}  // namespace veltaro
