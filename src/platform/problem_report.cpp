/*
 * Writes problem lines to stderr under one mutex, and keeps a set of causes already reported so
 * that ReportProblemOnce writes each cause once until ForgetProblem removes it.
 */
#include "platform/problem_report.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace veltaro {
namespace {

std::mutex& ReportedMutex() {
    static std::mutex mutex;
    return mutex;
}

// std::less<> lets find and emplace take a string_view without building a std::string.
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> causes;
    return causes;
}

// The caller holds ReportedMutex, so that lines from two threads never mix.
void WriteProblemLine(std::string_view line) {
    std::fprintf(stderr, "veltaro: %.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

}  // namespace

void ReportProblem(std::string_view line) {
    const std::lock_guard lock(ReportedMutex());
    WriteProblemLine(line);
}

void ReportProblemOnce(std::string_view cause, std::string_view line) {
    const std::lock_guard lock(ReportedMutex());
    // emplace returns false in second when the cause is already in the set, so a repeat writes
    // nothing.
    if (Reported().emplace(cause).second) {
        WriteProblemLine(line);
    }
}

void ForgetProblem(std::string_view cause) {
    const std::lock_guard lock(ReportedMutex());
    if (const auto found = Reported().find(cause); found != Reported().end()) {
        Reported().erase(found);
    }
}

}  // namespace veltaro
