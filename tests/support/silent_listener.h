#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

namespace veltaro::testing {

// A child process that listens on `socket` and never takes a connection: a hung or stopped
// instance, or a socket planted by someone else.
class SilentListener {
public:
    // `asUser`: the user the listener runs as (root's tests only), else the test's own.
    explicit SilentListener(const std::filesystem::path& socket, std::optional<uid_t> asUser = {}) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (asUser && (::setgid(*asUser) != 0 || ::setuid(*asUser) != 0)) {
                ::_exit(2);
            }
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket.c_str());
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
                ::listen(fd, 0) != 0) {
                ::_exit(3);
            }
            char byte = 1;
            (void)::write(ready[1], &byte, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the listener did not start";
        ::close(ready[0]);
    }
    ~SilentListener() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

}  // namespace veltaro::testing
