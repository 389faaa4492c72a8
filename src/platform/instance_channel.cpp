/*
 * Lets one running instance be reached by later starts over a Unix stream socket. The listening
 * side prepares a private per-user folder, binds a socket named after its process id, and accepts
 * only peers of the same user. Each accepted InstanceConnection collects bytes without blocking
 * until Parse finds a whole message, then replies through Answer. The asking side connects, checks
 * the listener's credentials, sends the message in a single write, and polls for a number line
 * while a give-up callback may end the wait early. InstanceSocketIds and InstanceCandidates turn
 * the socket files in that folder into an ordered list of ids to try.
 */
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

#include "platform/file_descriptor.h"
#include "platform/problem_report.h"
#include "platform/process_state.h"

namespace veltaro {
namespace {

// Refuses a path of sizeof(sun_path) bytes or more, because the copy below must include the
// terminating NUL.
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

// The peer of a connection: for a connecting side, the listener as it was when it listened.
std::optional<ucred> PeerOf(int connection) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    // SO_PEERCRED gives the credentials the kernel recorded for the other end when it connected or
    // listened, not its current ones.
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return std::nullopt;
    }
    return peer;
}

bool SameUser(int connection) {
    const std::optional<ucred> peer = PeerOf(connection);
    // A failed credentials lookup counts as another user, so the connection is dropped.
    return peer && peer->uid == ::getuid();
}

// Caps each poll so that the give-up callback is consulted at least this often.
constexpr std::chrono::milliseconds kWaitSlice{50};
constexpr std::chrono::seconds kStrangerTimeout{1};

// The number line, newline included, must end within this many bytes, both in Parse and in
// ReadNumberLine.
constexpr std::size_t kLongestLine = 32;
// A command line, a token line and the empty line with room to spare.
constexpr std::size_t kLongestMessage = 1024;
constexpr std::size_t kLongestToken = 512;
constexpr std::string_view kTokenField = "activation-token=";

// The number of a complete line "<decimal>\n"; empty when malformed.
std::optional<int> NumberOfLine(const std::string& line) {
    int value = 0;
    // from_chars stops at the first non-digit, which must be the newline itself: "42\n" gives 42,
    // while "42 \n", "x\n" and "\n" give nothing.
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
        // A last line without a newline is consumed whole, so the loop always ends.
        fields.remove_prefix(end == std::string_view::npos ? fields.size() : end + 1);
        // A later valid token line replaces an earlier one; a line whose token can't travel is
        // ignored.
        if (line.starts_with(kTokenField) && IsTransferableToken(line.substr(kTokenField.size()))) {
            token = line.substr(kTokenField.size());
        }
    }
    return token;
}

// Command 5 with token "abc" becomes "5\nactivation-token=abc\n\n"; without a transferable token
// it is only "5\n".
std::string MessageOf(const InstanceCommand& command) {
    std::string message = std::to_string(command.number) + "\n";
    if (IsTransferableToken(command.activationToken)) {
        message += std::string(kTokenField) + command.activationToken + "\n\n";
    }
    return message;
}

// Reads one line holding a decimal number, waiting at most `timeout` for it, and asking
// `giveUp` between slices of the wait.
std::optional<int> ReadNumberLine(int fd, std::chrono::milliseconds timeout,
                                  const std::function<bool(std::chrono::milliseconds)>& giveUp) {
    std::string line;
    const auto start = std::chrono::steady_clock::now();
    // Stops at the first newline or at kLongestLine bytes; bytes after the newline stay in `line`,
    // but NumberOfLine reads only up to the first newline.
    while (line.find('\n') == std::string::npos && line.size() < kLongestLine) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        // giveUp is asked before every poll, including the first with 0 ms waited.
        if (waited >= timeout || giveUp(waited)) {
            return std::nullopt;
        }
        pollfd watch{fd, POLLIN, 0};
        const int ready =
            ::poll(&watch, 1, static_cast<int>(std::min(timeout - waited, kWaitSlice).count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return std::nullopt;
        }
        if (ready == 0) {
            continue;
        }
        char buffer[kLongestLine];
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        // A return of 0 means the peer closed without answering.
        if (got <= 0) {
            return std::nullopt;
        }
        line.append(buffer, static_cast<std::size_t>(got));
    }
    return NumberOfLine(line);
}

// In one write: the receiver tells an old-style message by nothing following its first line.
bool SendText(int fd, const std::string& text) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; a partial write
    // counts as failure.
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

}  // namespace

// Accepts only bytes from 0x21 to 0x7e, so spaces, control characters and newlines, which would
// break the line format, never travel.
bool IsTransferableToken(std::string_view token) {
    return !token.empty() && token.size() <= kLongestToken &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::filesystem::path InstanceSocketPath(const std::filesystem::path& runtimeDir, int pid) {
    return runtimeDir / "veltaro" / (std::to_string(pid) + ".sock");
}

// The connection owns its descriptor and closes it here, which also ends a peer still waiting for
// an answer.
InstanceConnection::~InstanceConnection() {
    ::close(fd_);
}

// Drains everything currently queued, stopping at EAGAIN, at end of stream or at overflow, then
// lets Parse judge the accumulated message; message_ grows across calls.
InstanceConnection::Progress InstanceConnection::ReadAvailable() {
    for (;;) {
        char buffer[kLongestMessage];
        // MSG_DONTWAIT keeps a silent peer from stalling the caller, even if the descriptor were
        // blocking.
        const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got > 0) {
            message_.append(buffer, static_cast<std::size_t>(got));
            // More than kLongestMessage bytes is rejected even when the surplus arrives in later
            // reads.
            if (message_.size() > kLongestMessage) {
                return Progress::Broken;
            }
            continue;
        }
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return Progress::Broken;
        }
        // got == 0 here means end of stream, so Parse must decide without more data.
        return Parse(got == 0);
    }
}

// "12\n" and "12\n\n" are complete; "12\nactivation-token=x\n" needs more until a trailing "\n\n"
// arrives, and is broken if the peer has finished.
InstanceConnection::Progress InstanceConnection::Parse(bool peerDone) {
    const std::size_t lineEnd = message_.find('\n');
    if (lineEnd == std::string::npos) {
        return peerDone || message_.size() >= kLongestLine ? Progress::Broken : Progress::NeedMore;
    }
    const std::optional<int> number = NumberOfLine(message_);
    // NumberOfLine parses from the start of message_ and stops at the first newline, so it reads
    // the first line only.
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

// A failed send is ignored; the connection stays open until it is destroyed.
void InstanceConnection::Answer(int result) {
    SendText(fd_, std::to_string(result) + "\n");
}

bool PrepareInstanceFolder(const std::filesystem::path& runtimeDir) {
    if (runtimeDir.empty()) {
        ReportProblemOnce("instance-folder",
                          "no private runtime folder; no other start can reach this instance");
        return false;
    }
    // Socket path of pid 0, stripped of its file name, is the shared folder.
    const std::filesystem::path folder = InstanceSocketPath(runtimeDir, 0).parent_path();
    struct stat info {};
    // lstat does not follow links, and unlink removes only the link, never what it pointed to.
    if (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // A link would put the sockets, and the search for the running instance, elsewhere.
        ReportProblemOnce("instance-link",
                          folder.string() + " was a symbolic link: removed, the folder made anew");
        ::unlink(folder.c_str());
    }
    // EEXIST is accepted here because the lstat below checks what actually sits at the name.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        ReportProblemOnce("instance-folder", "cannot make " + folder.string() + ": " +
                                                 std::strerror(errno) +
                                                 "; no other start can reach this instance");
        return false;
    }
    // Catches a regular file at the name, or a folder owned by another user, which mkdir's EEXIST
    // let through.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid()) {
        ReportProblemOnce("instance-folder", folder.string() +
                                                 " is no folder of this user's own; no other "
                                                 "start can reach this instance");
        return false;
    }
    // Any group or other permission bit counts as open.
    if ((info.st_mode & 077) != 0) {
        ReportProblemOnce("instance-mode", folder.string() + " was open to others: now 0700");
        if (::chmod(folder.c_str(), 0700) != 0) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<InstanceListener> InstanceListener::Listen(
    const std::filesystem::path& socketPath) {
    // The socket's grandparent is the runtime folder, matching the layout of InstanceSocketPath.
    if (!PrepareInstanceFolder(socketPath.parent_path().parent_path())) {
        return nullptr;
    }
    sockaddr_un address{};
    if (!FillAddress(socketPath, address)) {
        return nullptr;
    }
    // Non-blocking, so Accept returns at once when no peer is waiting.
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

// Removing the socket file keeps this id out of InstanceSocketIds once the listener is gone.
InstanceListener::~InstanceListener() {
    ::close(fd_);
    ::unlink(path_.c_str());
}

std::unique_ptr<InstanceConnection> InstanceListener::Accept() {
    // Accepted connections are non-blocking, as ReadAvailable expects.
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

// Checks the folder as PrepareInstanceFolder does but changes nothing; an unsuitable folder yields
// an empty list.
std::vector<int> InstanceSocketIds(const std::filesystem::path& runtimeDir) {
    std::vector<int> ids;
    const std::filesystem::path folder = InstanceSocketPath(runtimeDir, 0).parent_path();
    struct stat info {};
    if (runtimeDir.empty() || ::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid()) {
        return ids;
    }
    std::error_code error;
    // On an iteration error the iterator equals the end, so the loop does nothing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        const std::string stem = path.stem().string();
        int id = 0;
        const auto [end, parsed] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
        // Only "<positive decimal>.sock" counts: "4242.sock" gives 4242, while "0.sock",
        // "12a.sock" and "4242.tmp" are skipped.
        if (path.extension() == ".sock" && parsed == std::errc() &&
            end == stem.data() + stem.size() && id > 0) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Sockets [7, 12, 30] with recorded 12 and self 30 give [12, 7]: 12 is moved to the front, then 30
// is removed; recorded equal to self is removed too.
std::vector<int> InstanceCandidates(const std::filesystem::path& runtimeDir, int recorded,
                                    int self) {
    std::vector<int> candidates = InstanceSocketIds(runtimeDir);
    if (recorded > 0) {
        std::erase(candidates, recorded);
        candidates.insert(candidates.begin(), recorded);
    }
    std::erase(candidates, self);
    return candidates;
}

// A stopped listener is given up on at once; after one second, so is one whose program name
// differs, including an empty name from an unreadable process.
GiveUpWaiting GiveUpOnSilentListener(std::string programName) {
    return
        [programName = std::move(programName)](pid_t listener, std::chrono::milliseconds waited) {
            return IsStoppedProcess(listener) ||
                   (waited >= kStrangerTimeout && ProgramNameOf(listener) != programName);
        };
}

// The outcome stays NobodyListening on any failure before connect, then becomes OtherUser,
// NoAnswer or Answered as the steps get further.
InstanceReply AskInstance(const std::filesystem::path& socketPath, const InstanceCommand& command,
                          std::chrono::milliseconds timeout, const GiveUpWaiting& giveUp) {
    InstanceReply reply;
    sockaddr_un address{};
    if (!FillAddress(socketPath, address)) {
        return reply;
    }
    const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.IsOpen()) {
        return reply;
    }
    // A Unix stream connect completes or fails at once, so the non-blocking socket needs no
    // waiting here.
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // EAGAIN: a listener that takes no connections any more (stopped, or hung) and whose
        // queue is full; anything else: nobody listens.
        reply.outcome = errno == EAGAIN ? SendOutcome::NoAnswer : SendOutcome::NobodyListening;
        return reply;
    }
    // The listener's credentials are checked before anything is sent.
    const std::optional<ucred> peer = PeerOf(fd.Get());
    reply.listener = peer ? peer->pid : 0;
    if (!peer || peer->uid != ::getuid()) {
        reply.outcome = SendOutcome::OtherUser;
        return reply;
    }
    // From here on, any failure means the listener was reached but did not answer.
    reply.outcome = SendOutcome::NoAnswer;
    if (!SendText(fd.Get(), MessageOf(command))) {
        return reply;
    }
    const std::optional<int> result = ReadNumberLine(
        fd.Get(), timeout,
        [&](std::chrono::milliseconds waited) { return giveUp && giveUp(reply.listener, waited); });
    if (result) {
        reply.outcome = SendOutcome::Answered;
        reply.answer = *result;
    }
    return reply;
}

SendOutcome SendInstanceCommand(const std::filesystem::path& socketPath,
                                const InstanceCommand& command, std::chrono::milliseconds timeout,
                                int* answer) {
    // Passes no give-up callback, so only the timeout ends the wait.
    const InstanceReply reply = AskInstance(socketPath, command, timeout);
    if (answer != nullptr && reply.outcome == SendOutcome::Answered) {
        *answer = reply.answer;
    }
    return reply.outcome;
}

}  // namespace veltaro
