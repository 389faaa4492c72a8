/*
 * Encodes records as tab-separated lines with backslash escapes and decodes them again;
 * RecordsOfText splits a text into lines and each line into fields.
 */
#include "plugins/plugin_fields.h"

namespace veltaro {

std::string JoinFields(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index > 0) {
            line += '\t';
        }
        for (const char c : fields[index]) {
            switch (c) {
                case '\\':
                    line += "\\\\";
                    break;
                case '\t':
                    line += "\\t";
                    break;
                case '\n':
                    line += "\\n";
                    break;
                default:
                    line += c;
            }
        }
    }
    // Each record ends in a newline, so records can simply be appended one after another.
    return line + '\n';
}

std::vector<std::string> SplitFields(std::string_view line) {
    // Starting with one field means a line without tabs yields one field; n tabs yield n+1 fields.
    std::vector<std::string> fields(1);
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && at + 1 < line.size()) {
            const char escaped = line[++at];
            fields.back() += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::vector<std::vector<std::string>> RecordsOfText(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty()) {
            records.push_back(SplitFields(line));
        }
        // A last line without a newline still counts: find gives npos and substr takes the rest.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return records;
}

}  // namespace veltaro
