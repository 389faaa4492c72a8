/*
 * Sends one command to sway over its Unix socket and reads the reply. RunSwayCommand connects with
 * ConnectTo, frames the command with Message and sends it with SendAll. It then reads the
 * fixed-size reply header and the payload with ReceiveAll, which waits for each chunk with a
 * timeout. SwayCommandSucceeded judges the reply text, and TurnSwayOutputsOff tries its two
 * commands in turn with both.
 */
#include "platform/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/file_descriptor.h"

namespace veltaro {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
constexpr std::uint32_t kRunCommand = 0;
// 6 magic bytes, then a 4-byte length and a 4-byte type: 14 bytes.
constexpr std::size_t kHeaderSize = kMagic.size() + 2 * sizeof(std::uint32_t);
// A compositor that does not answer must not hang the menu click.
constexpr int kReplyTimeoutMs = 2000;
// The most payload bytes a reply header may announce, so that a wrong length can't make the reply
// buffer huge.
constexpr std::uint32_t kLargestReply = 1 << 20;

FileDescriptor ConnectTo(const std::string& socketPath) {
    sockaddr_un address{};
    // sun_path needs room for the path and its terminating zero; `address` starts zeroed, so the
    // copy below leaves it terminated.
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) {
        return FileDescriptor(-1);
    }
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) {
        return socket;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
        0) {
        return FileDescriptor(-1);
    }
    return socket;
}

bool SendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which ends the process by default.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool ReceiveAll(int socket, char* into, std::size_t size) {
    while (size > 0) {
        pollfd ready{socket, POLLIN, 0};
        // The timeout holds for each wait, not for the whole reply; a poll that times out or
        // fails, also one cut by a signal, ends the read.
        if (::poll(&ready, 1, kReplyTimeoutMs) <= 0) {
            return false;
        }
        const ssize_t got = ::recv(socket, into, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // 0 means the compositor closed the connection before all bytes came.
        if (got <= 0) {
            return false;
        }
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The header: magic, payload length and message type, in the host's byte order.
std::string Message(std::uint32_t type, const std::string& payload) {
    std::string message(kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof(length));
    message.append(reinterpret_cast<const char*>(&type), sizeof(type));
    return message + payload;
}

}  // namespace

std::optional<std::string> RunSwayCommand(const std::string& socketPath,
                                          const std::string& command) {
    const FileDescriptor socket = ConnectTo(socketPath);
    if (!socket.IsOpen() || !SendAll(socket.Get(), Message(kRunCommand, command))) {
        return std::nullopt;
    }
    std::array<char, kHeaderSize> header{};
    if (!ReceiveAll(socket.Get(), header.data(), header.size()) ||
        std::string_view(header.data(), kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    std::uint32_t length = 0;
    // The length is bytes 6 to 9 of the header; the type in bytes 10 to 13 is not checked.
    std::memcpy(&length, header.data() + kMagic.size(), sizeof(length));
    if (length > kLargestReply) {
        return std::nullopt;
    }
    // A length of 0 gives an empty reply, since ReceiveAll then has nothing to wait for.
    std::string reply(length, '\0');
    if (!ReceiveAll(socket.Get(), reply.data(), reply.size())) {
        return std::nullopt;
    }
    return reply;
}

bool SwayCommandSucceeded(std::string_view reply) {
    std::string compact;
    // Whitespace is dropped so that a reply written as "success": true matches too.
    std::copy_if(reply.begin(), reply.end(), std::back_inserter(compact),
                 [](char c) { return c != ' ' && c != '\n' && c != '\t' && c != '\r'; });
    // Example: [{"success":true},{"success":false}] is false; a reply with neither text is false
    // as well.
    return compact.find("\"success\":true") != std::string::npos &&
           compact.find("\"success\":false") == std::string::npos;
}

bool TurnSwayOutputsOff() {
    const char* socketPath = std::getenv("SWAYSOCK");
    if (socketPath == nullptr) {
        return false;
    }
    // A refused first command falls through to the second, but no reply at all ends the attempt
    // without trying the second.
    for (const char* command : {"output * power off", "output * dpms off"}) {
        const std::optional<std::string> reply = RunSwayCommand(socketPath, command);
        if (!reply) {
            return false;
        }
        if (SwayCommandSucceeded(*reply)) {
            return true;
        }
    }
    return false;
}

}  // namespace veltaro
