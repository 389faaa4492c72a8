#include "process/program_name.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(ProgramName, TheKernelsShortNameUnlessItWasCutThenTheNameItWasCutFrom) {
    const struct {
        const char* comm;
        const char* executable;
        std::vector<std::string> arguments;
        const char* shown;
    } cases[] = {
        // Short names are whole, even when the executable is called otherwise.
        {"bash", "/usr/bin/bash", {"-bash"}, "bash"},
        {"python3", "/usr/bin/python3.11", {"python3", "-m", "http.server"}, "python3"},
        {"Web Content",
         "/usr/lib/firefox-esr/firefox-esr",
         {"/usr/lib/firefox-esr/firefox-esr"},
         "Web Content"},
        // Cut at 15 bytes: the executable's name.
        {"at-spi2-registr",
         "/usr/libexec/at-spi2-registryd",
         {"/usr/libexec/at-spi2-registryd"},
         "at-spi2-registryd"},
        {"gnome-session-b",
         "/usr/libexec/gnome-session-binary (deleted)",
         {},
         "gnome-session-binary"},
        // A script: the interpreter's argument that names it.
        {"update-notifier",
         "/usr/bin/python3.11",
         {"/usr/bin/python3", "-u", "/usr/lib/update-notifier-daemon.py"},
         "update-notifier-daemon.py"},
        // Exactly 15 bytes and whole: nothing longer to take.
        {"systemd-journal", "/usr/lib/systemd/systemd-journald", {}, "systemd-journald"},
        {"fifteen-bytes-x", "/usr/bin/other", {"other"}, "fifteen-bytes-x"},
        // Started from a memory file: its first argument.
        {"memfd:sealed-91",
         "/memfd:sealed-9127 (deleted)",
         {"/usr/sbin/sandboxed-daemon", "-d"},
         "sandboxed-daemon"},
        {"memfd:sealed-91", "/memfd:sealed-9127 (deleted)", {}, "memfd:sealed-91"},
        // Names the short one is no beginning of are not taken for it.
        {"sshd-session-wo", "/usr/sbin/sshd", {"sshd: alice [priv]"}, "sshd-session-wo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramName(c.comm, c.executable, c.arguments), c.shown) << c.executable;
    }
}

}  // namespace
}  // namespace veltaro
