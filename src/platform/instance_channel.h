#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltaro {

// The channel through which a new instance of the program or the companion tells the running one
// what to do: each instance listens on a Unix socket named after its process id; a command number
// goes in, and the answer comes back once the command has been carried out.
//
// The message is the line "<number>\n", which every instance understands. A command that carries
// more adds "name=value" lines ended by an empty line, in the same write: instances that know only
// the number read the first line and ignore the rest; a newer one takes the message as the first
// line alone when nothing follows it.

// A command and what comes with it.
struct InstanceCommand {
    // Not explicit: a bare number is a command without a token.
    InstanceCommand(int commandNumber, std::string token = {})
        : number(commandNumber), activationToken(std::move(token)) {}
    int number;
    // The xdg-activation token that lets the running instance bring its window forward on
    // Wayland; empty when there is none.
    std::string activationToken;
};

// Whether `token` can travel in a message: 1..512 printable ASCII characters without spaces.
bool IsTransferableToken(std::string_view token);

// <runtimeDir>/veltaro/<pid>.sock
std::filesystem::path InstanceSocketPath(const std::filesystem::path& runtimeDir, int pid);

// Makes <runtimeDir>/veltaro a folder of the user's own that nobody else may enter: created 0700,
// a wider one tightened to 0700, a symbolic link in its place (which would lead the sockets
// elsewhere) removed and replaced by a real folder, each said on stderr. False when that is
// impossible (a folder of another user, a runtime folder that can't be written), also said.
bool PrepareInstanceFolder(const std::filesystem::path& runtimeDir);

// One accepted connection, read without ever blocking: a peer that connects and sends nothing
// must not stall the program. The peer waits until `Answer` is called (or the connection goes).
class InstanceConnection {
public:
    explicit InstanceConnection(int fd) : fd_(fd) {}
    ~InstanceConnection();
    InstanceConnection(const InstanceConnection&) = delete;
    InstanceConnection& operator=(const InstanceConnection&) = delete;

    enum class Progress {
        NeedMore,  // the command line is not complete yet: read again when readable
        Complete,  // Command() holds the command
        Broken,    // closed, malformed or too long: drop the connection
    };

    // The descriptor, readable when more of the command has arrived.
    int Descriptor() const { return fd_; }
    // Takes what has arrived so far, without waiting.
    Progress ReadAvailable();
    int Command() const { return command_.number; }
    // The activation token that came with the command; empty when none did.
    const std::string& ActivationToken() const { return command_.activationToken; }
    void Answer(int result);

private:
    // What the message read so far holds; `peerDone` when the peer sends no more.
    Progress Parse(bool peerDone);

    int fd_;
    std::string message_;
    InstanceCommand command_{0};
};

class InstanceListener {
public:
    // Prepares the socket's folder (PrepareInstanceFolder) and listens; nullptr when that is
    // impossible.
    static std::unique_ptr<InstanceListener> Listen(const std::filesystem::path& socketPath);
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    // The listening descriptor, readable when a peer connects.
    int Descriptor() const { return fd_; }

    // Takes one waiting connection without blocking; empty when there is none. Peers of another
    // user are dropped.
    std::unique_ptr<InstanceConnection> Accept();

private:
    InstanceListener(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::filesystem::path path_;
};

enum class SendOutcome {
    Answered,         // the command was carried out; the answer is filled in
    NobodyListening,  // a stale id: no instance behind the socket
    NoAnswer,         // the peer closed, timed out or was given up on without answering
    OtherUser,        // the listener is another user's: nothing was sent
};

// The ids of the instances that have a socket in `<runtimeDir>/veltaro/`: live ones, and stale
// ones that a killed instance left behind. None when that folder is no private folder of the
// user's own (PrepareInstanceFolder).
std::vector<int> InstanceSocketIds(const std::filesystem::path& runtimeDir);

// Where to look for the running instance, in turn: the id `recorded` in the settings (when not
// 0), then every other socket of `<runtimeDir>/veltaro/`; never `self` (0 for none). One rule for a
// new instance looking for its elder and the companion looking for the program.
std::vector<int> InstanceCandidates(const std::filesystem::path& runtimeDir, int recorded,
                                    int self);

struct InstanceReply {
    SendOutcome outcome = SendOutcome::NobodyListening;
    int answer = 0;
    // The listener's process, as the kernel recorded it when it began to listen; 0 when unknown.
    pid_t listener = 0;
};

// Asked every 50 ms while an answer is awaited, with the listener's process and the time waited
// so far: true gives up at once.
using GiveUpWaiting = std::function<bool(pid_t listener, std::chrono::milliseconds waited)>;

// The one rule for giving up early: a stopped listener never answers; one that runs no program
// named `programName` is no instance, has no exit steps to run, and gets one second.
GiveUpWaiting GiveUpOnSilentListener(std::string programName);

// Sends `command` and waits for the answer, at most `timeout`, unless `giveUp` ends the wait
// sooner. A token that can't travel is left out. The connection never blocks (a listener whose
// queue is full counts as not answering), and nothing is sent to a listener of another user.
InstanceReply AskInstance(const std::filesystem::path& socketPath, const InstanceCommand& command,
                          std::chrono::milliseconds timeout, const GiveUpWaiting& giveUp = {});

// AskInstance without giving up early.
SendOutcome SendInstanceCommand(const std::filesystem::path& socketPath,
                                const InstanceCommand& command, std::chrono::milliseconds timeout,
                                int* answer = nullptr);

}  // namespace veltaro
