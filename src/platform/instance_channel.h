#pragma once

#include <chrono>
#include <filesystem>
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
    // Creates the socket's folder (0700) and listens; nullptr when that is impossible.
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
    NoAnswer,         // the peer closed or timed out without answering
};

// The ids of the instances that have a socket in `<runtimeDir>/veltaro/`: live ones, and stale
// ones that a killed instance left behind.
std::vector<int> InstanceSocketIds(const std::filesystem::path& runtimeDir);

// Sends `command` and waits for the answer, at most `timeout`. A token that can't travel is left
// out.
SendOutcome SendInstanceCommand(const std::filesystem::path& socketPath,
                                const InstanceCommand& command, std::chrono::milliseconds timeout,
                                int* answer = nullptr);

}  // namespace veltaro
