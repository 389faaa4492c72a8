#include "cli/command_arguments.h"

#include <getopt.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "calendar/month_grid.h"
#include "cli/operand_text.h"
#include "platform/locale_language.h"

namespace veltaro {
namespace {

class ArgumentReader;

// One option of the subcommands, as getopt_long knows it.
struct OptionRule {
    const char* name;  // without the leading "--"
    bool takesValue;
    // The subcommand takes the option when this field of its set is true; every subcommand takes
    // those without one.
    bool CommandOptionSet::*accepted;
    // A value that stands alone sets this field; an option with a value is read by `read`, which
    // gets nullptr when the value is missing.
    bool CommandArguments::*flag;
    void (ArgumentReader::*read)(std::string_view name, const char* value,
                                 CommandArguments& parsed);
};

// getopt_long returns a rule's place in the table plus this; below it are its own codes.
constexpr int kRuleCode = 256;
// The short options: only -h. The leading '-' keeps the operands in their place among the
// options (each is returned as code 1), the ':' has a missing value returned as ':'.
constexpr char kShortOptions[] = "-:h";
constexpr int kOperandCode = 1;

// Every option of the subcommands, in the table after the reader.
std::span<const OptionRule> OptionRules();

// A negative number is an operand, such as a year, for the subcommand to reject by its range.
bool IsNegativeNumber(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-' && argument[1] >= '0' &&
           argument[1] <= '9';
}

bool StartsWithDigit(const char* argument) {
    return argument != nullptr && argument[0] >= '0' && argument[0] <= '9';
}

// The command line as getopt wants it: a program name first, writable strings, a null last.
class ArgumentVector {
public:
    explicit ArgumentVector(std::span<const std::string> arguments) {
        texts_.emplace_back("veltaro-cli");
        texts_.insert(texts_.end(), arguments.begin(), arguments.end());
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
    }

    int Count() const { return static_cast<int>(texts_.size()); }
    char** Pointers() { return pointers_.data(); }
    const std::string& At(int index) const { return texts_[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// Has glibc's getopt forget any earlier scan now (optind 0 has it start afresh at its next call,
// and a scan of no arguments is that call), so that optind may be moved on by hand from here.
void StartOptionScan(ArgumentVector& vector) {
    char* programOnly[] = {vector.Pointers()[0], nullptr};
    static constexpr option kNoOptions[] = {{nullptr, 0, nullptr, 0}};
    opterr = 0;
    optind = 0;
    getopt_long(1, programOnly, kShortOptions, kNoOptions, nullptr);
}

class ArgumentReader {
public:
    ArgumentReader(std::span<const std::string> arguments, CommandOptionSet accepted)
        : vector_(arguments), accepted_(accepted) {}

    // Options and operands in their order, by getopt_long: "--name value" and "--name=value",
    // unambiguous abbreviations of the names, and "--" before operands that read like options.
    // Not reentrant: getopt keeps its place in globals.
    void ReadInto(CommandArguments& parsed) {
        const std::vector<option> options = TakenOptions();
        StartOptionScan(vector_);
        while (parsed.error.empty()) {
            if (optind < vector_.Count() && IsNegativeNumber(vector_.At(optind))) {
                ReadOperand(vector_.At(optind++), parsed);
                continue;
            }
            const int element = optind;
            const int code = getopt_long(vector_.Count(), vector_.Pointers(), kShortOptions,
                                         options.data(), nullptr);
            if (code == -1) {
                break;
            }
            ReadCode(code, vector_.At(std::min(element, vector_.Count() - 1)), parsed);
        }
        // After "--" only operands remain.
        for (int index = optind; index < vector_.Count() && parsed.error.empty(); ++index) {
            ReadOperand(vector_.At(index), parsed);
        }
    }

private:
    friend std::span<const OptionRule> OptionRules();

    std::vector<option> TakenOptions() const {
        std::vector<option> options;
        const std::span<const OptionRule> rules = OptionRules();
        for (const OptionRule& rule : rules) {
            if (rule.accepted == nullptr || accepted_.*rule.accepted) {
                const int code = kRuleCode + static_cast<int>(&rule - rules.data());
                options.push_back(
                    {rule.name, rule.takesValue ? required_argument : no_argument, nullptr, code});
            }
        }
        options.push_back({nullptr, 0, nullptr, 0});
        return options;
    }

    void ReadCode(int code, const std::string& element, CommandArguments& parsed) {
        if (code == kOperandCode) {
            ReadOperand(optarg, parsed);
        } else if (code == 'h') {
            parsed.help = true;
        } else if (code >= kRuleCode) {
            ReadRule(OptionRules()[static_cast<std::size_t>(code - kRuleCode)], optarg, parsed);
        } else if (code == ':') {
            // getopt names the option whose value is missing in optopt.
            ReadRule(OptionRules()[static_cast<std::size_t>(optopt - kRuleCode)], nullptr, parsed);
        } else if (optopt >= kRuleCode) {
            parsed.error =
                "--" +
                std::string(OptionRules()[static_cast<std::size_t>(optopt - kRuleCode)].name) +
                " takes no value, not " + QuotedInput(element);
        } else {
            parsed.error = "unknown argument " + QuotedInput(element);
        }
    }

    void ReadRule(const OptionRule& rule, const char* value, CommandArguments& parsed) {
        if (rule.flag != nullptr) {
            parsed.*rule.flag = true;
        } else {
            (this->*rule.read)(rule.name, value, parsed);
        }
    }

    void ReadOperand(const std::string& argument, CommandArguments& parsed) const {
        if (!accepted_.operands) {
            parsed.error = "unexpected argument " + QuotedInput(argument);
        } else {
            parsed.operands.push_back(argument);
        }
    }

    // The value of an option that needs a non-empty one; else nullptr, and `problem` is the error.
    static const char* NonEmpty(const char* value, const char* problem, CommandArguments& parsed) {
        if (value == nullptr || *value == '\0') {
            parsed.error = problem;
            return nullptr;
        }
        return value;
    }

    // ", not 'VALUE'" after a problem with a value that was given.
    static std::string NotValue(const char* value) {
        return value == nullptr ? "" : ", not " + QuotedInput(value);
    }

    void ReadDataFolder(std::string_view, const char* value, CommandArguments& parsed) {
        if (NonEmpty(value, "--data-dir needs a folder", parsed) != nullptr) {
            parsed.dataFolder = value;
        }
    }

    void ReadLanguage(std::string_view, const char* value, CommandArguments& parsed) {
        const std::string_view language = value == nullptr ? "" : value;
        if (value != nullptr && (language == "zh" || language == "en")) {
            parsed.language = language == "zh" ? kLanguageChinese : kLanguageEnglish;
        } else {
            parsed.error = "--lang needs zh or en" + NotValue(value);
        }
    }

    void ReadRetry(std::string_view, const char* value, CommandArguments& parsed) {
        if (NonEmpty(value, "--retry needs a plug-in's file name", parsed) != nullptr) {
            parsed.retry = value;
        }
    }

    void ReadNow(std::string_view, const char* value, CommandArguments& parsed) {
        const std::optional<LocalDateTime> now =
            value == nullptr ? std::nullopt : ParseDateTime(value);
        if (now) {
            parsed.now = now;
        } else {
            parsed.error = "--now needs \"YYYY-MM-DD HH:MM:SS\"" + NotValue(value);
        }
    }

    void ReadPeriods(std::string_view unit, const char* value, CommandArguments& parsed) {
        const std::optional<int> count =
            value == nullptr ? std::nullopt : ParseNumberIn(value, 1, 1000);
        if (!count) {
            parsed.error =
                "--" + std::string(unit) + " needs a number from 1 to 1000" + NotValue(value);
        } else {
            parsed.periodUnit = unit;
            parsed.periodCount = *count;
        }
    }

    void ReadImportFile(std::string_view, const char* value, CommandArguments& parsed) {
        if (NonEmpty(value, "--import needs a file", parsed) != nullptr) {
            parsed.importFile = value;
        }
    }

    static std::optional<int> ReadYearValue(const char* value, CommandArguments& parsed) {
        const std::optional<int> year =
            value == nullptr ? std::nullopt
                             : ParseNumberIn(value, kFirstCalendarYear, kLastCalendarYear);
        if (!year) {
            parsed.error = "--years needs YEAR [YEAR2] from 1900 to 2100" + NotValue(value);
        }
        return year;
    }

    // The second year is optional: it is taken when the next argument is a number. getopt has
    // ended the option's argument, so the scan may be moved on past it.
    void ReadYears(std::string_view, const char* value, CommandArguments& parsed) {
        const std::optional<int> first = ReadYearValue(value, parsed);
        if (!first) {
            return;
        }
        std::optional<int> last = first;
        if (optind < vector_.Count() && StartsWithDigit(vector_.Pointers()[optind])) {
            last = ReadYearValue(vector_.Pointers()[optind++], parsed);
        }
        if (last && *last < *first) {
            parsed.error =
                "--years " + std::to_string(*last) + " is before " + std::to_string(*first);
        } else if (last) {
            parsed.firstYear = *first;
            parsed.lastYear = *last;
        }
    }

    void ReadExpandYears(std::string_view, const char* value, CommandArguments& parsed) {
        const std::optional<int> count =
            value == nullptr ? std::nullopt : ParseNumberIn(value, 1, kMostExpandYears);
        if (!count) {
            parsed.error = "--expand needs a number of years from 1 to " +
                           std::to_string(kMostExpandYears) + NotValue(value);
        } else {
            parsed.expandYears = *count;
        }
    }

    static constexpr int kMostExpandYears = 50;

    ArgumentVector vector_;
    CommandOptionSet accepted_;
};

// A new option is one line here (and its field in CommandOptionSet and CommandArguments).
std::span<const OptionRule> OptionRules() {
    using Set = CommandOptionSet;
    using Args = CommandArguments;
    using Reader = ArgumentReader;
    static constexpr OptionRule kRules[] = {
        {"help", false, nullptr, &Args::help, nullptr},
        {"data-dir", true, nullptr, nullptr, &Reader::ReadDataFolder},
        {"lang", true, nullptr, nullptr, &Reader::ReadLanguage},
        {"now", true, &Set::now, nullptr, &Reader::ReadNow},
        {"names", false, &Set::names, &Args::names, nullptr},
        {"cells", false, &Set::cells, &Args::cells, nullptr},
        {"csv", false, &Set::csv, &Args::csv, nullptr},
        {"json", false, &Set::json, &Args::json, nullptr},
        {"schedule", false, &Set::schedule, &Args::schedule, nullptr},
        {"summary", false, &Set::summary, &Args::summary, nullptr},
        {"with-sleep", false, &Set::withSleep, &Args::withSleep, nullptr},
        {"days", true, &Set::periods, nullptr, &Reader::ReadPeriods},
        {"weeks", true, &Set::periods, nullptr, &Reader::ReadPeriods},
        {"months", true, &Set::periods, nullptr, &Reader::ReadPeriods},
        {"import", true, &Set::importFile, nullptr, &Reader::ReadImportFile},
        {"years", true, &Set::years, nullptr, &Reader::ReadYears},
        {"expand", true, &Set::years, nullptr, &Reader::ReadExpandYears},
        {"retry", true, &Set::retry, nullptr, &Reader::ReadRetry},
    };
    return kRules;
}

}  // namespace

CommandArguments ParseCommandArguments(std::span<const std::string> arguments,
                                       CommandOptionSet accepted, std::filesystem::path dataFolder,
                                       int language) {
    CommandArguments parsed;
    parsed.dataFolder = std::move(dataFolder);
    parsed.language = language;
    ArgumentReader(arguments, accepted).ReadInto(parsed);
    return parsed;
}

}  // namespace veltaro
