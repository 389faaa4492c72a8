#include "platform/instance_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace veltaro {
namespace {

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string& text = path.native();
    if (text.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool SameUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

constexpr std::size_t kLongestLine = 32;
// A command line, a token line and the empty line with room to spare.
constexpr std::size_t kLongestMessage = 1024;
constexpr std::size_t kLongestToken = 512;
constexpr std::string_view kTokenField = "activation-token=";

// The number of a complete line "<decimal>\n"; empty when malformed.
std::optional<int> NumberOfLine(const std::string& line) {
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end == line.data() || *end != '\n') {
        return std::nullopt;
    }
    return value;
}

// The activation token among the "name=value" lines of `fields`; names this instance doesn't know
// are a newer sender's and are skipped.
std::string TokenOfFields(std::string_view fields) {
    std::string token;
    while (!fields.empty()) {
        const std::size_t end = fields.find('\n');
        const std::string_view line = fields.substr(0, end);
        fields.remove_prefix(end == std::string_view::npos ? fields.size() : end + 1);
        if (line.starts_with(kTokenField) && IsTransferableToken(line.substr(kTokenField.size()))) {
            token = line.substr(kTokenField.size());
        }
    }
    return token;
}

std::string MessageOf(const InstanceCommand& command) {
    std::string message = std::to_string(command.number) + "\n";
    if (IsTransferableToken(command.activationToken)) {
        message += std::string(kTokenField) + command.activationToken + "\n\n";
    }
    return message;
}

// Reads one line holding a decimal number, waiting at most `timeout` for it.
std::optional<int> ReadNumberLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (line.find('\n') == std::string::npos && line.size() < kLongestLine) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watch{fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char buffer[kLongestLine];
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            return std::nullopt;
        }
        line.append(buffer, static_cast<std::size_t>(got));
    }
    return NumberOfLine(line);
}

// In one write: the receiver tells an old-style message by nothing following its first line.
bool SendText(int fd, const std::string& text) {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

}  // namespace

bool IsTransferableToken(std::string_view token) {
    return !token.empty() && token.size() <= kLongestToken &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::filesystem::path InstanceSocketPath(const std::filesystem::path& runtimeDir, int pid) {
    return runtimeDir / "veltaro" / (std::to_string(pid) + ".sock");
}

InstanceConnection::~InstanceConnection() {
    ::close(fd_);
}

InstanceConnection::Progress InstanceConnection::ReadAvailable() {
    for (;;) {
        char buffer[kLongestMessage];
        const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got > 0) {
            message_.append(buffer, static_cast<std::size_t>(got));
            if (message_.size() > kLongestMessage) {
                return Progress::Broken;
            }
            continue;
        }
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return Progress::Broken;
        }
        return Parse(got == 0);
    }
}

InstanceConnection::Progress InstanceConnection::Parse(bool peerDone) {
    const std::size_t lineEnd = message_.find('\n');
    if (lineEnd == std::string::npos) {
        return peerDone || message_.size() >= kLongestLine ? Progress::Broken : Progress::NeedMore;
    }
    const std::optional<int> number = NumberOfLine(message_);
    if (lineEnd >= kLongestLine || !number) {
        return Progress::Broken;
    }
    const std::string_view fields = std::string_view(message_).substr(lineEnd + 1);
    // Nothing after the number, or the fields up to their empty line.
    const bool complete = fields.empty() || fields == "\n" || fields.ends_with("\n\n");
    if (!complete) {
        return peerDone ? Progress::Broken : Progress::NeedMore;
    }
    command_ = InstanceCommand(*number, TokenOfFields(fields));
    return Progress::Complete;
}

void InstanceConnection::Answer(int result) {
    SendText(fd_, std::to_string(result) + "\n");
}

std::unique_ptr<InstanceListener> InstanceListener::Listen(
    const std::filesystem::path& socketPath) {
    const std::filesystem::path folder = socketPath.parent_path();
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid()) {
        return nullptr;
    }
    sockaddr_un address{};
    if (!FillAddress(socketPath, address)) {
        return nullptr;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return nullptr;
    }
    ::unlink(socketPath.c_str());  // a file left by a crashed process of the same id
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<InstanceListener>(new InstanceListener(fd, socketPath));
}

InstanceListener::~InstanceListener() {
    ::close(fd_);
    ::unlink(path_.c_str());
}

std::unique_ptr<InstanceConnection> InstanceListener::Accept() {
    const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) {
        return nullptr;
    }
    if (!SameUser(connection)) {
        ::close(connection);
        return nullptr;
    }
    return std::make_unique<InstanceConnection>(connection);
}

std::vector<int> InstanceSocketIds(const std::filesystem::path& runtimeDir) {
    std::vector<int> ids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             InstanceSocketPath(runtimeDir, 0).parent_path(), error)) {
        const std::filesystem::path& path = entry.path();
        const std::string stem = path.stem().string();
        int id = 0;
        const auto [end, parsed] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
        if (path.extension() == ".sock" && parsed == std::errc() &&
            end == stem.data() + stem.size() && id > 0) {
            ids.push_back(id);
        }
    }
    return ids;
}

SendOutcome SendInstanceCommand(const std::filesystem::path& socketPath,
                                const InstanceCommand& command, std::chrono::milliseconds timeout,
                                int* answer) {
    sockaddr_un address{};
    if (!FillAddress(socketPath, address)) {
        return SendOutcome::NobodyListening;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return SendOutcome::NobodyListening;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return SendOutcome::NobodyListening;
    }
    SendOutcome outcome = SendOutcome::NoAnswer;
    if (SendText(fd, MessageOf(command))) {
        if (const std::optional<int> result = ReadNumberLine(fd, timeout)) {
            outcome = SendOutcome::Answered;
            if (answer != nullptr) {
                *answer = *result;
            }
        }
    }
    ::close(fd);
    return outcome;
}

}  // namespace veltaro
