// The monitor-off path of a Wayland session: which session the variables name, and sway's IPC
// against a stand-in compositor socket that answers as sway 1.7 or a newer sway does.
#include "platform/sway_ipc.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/display_session.h"
#include "platform/file_descriptor.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

using testing::TempFolder;

// Parameters are session type, Wayland display and X display. A non-empty Wayland display, or a
// "wayland" session type, gives Wayland even when the other values point elsewhere. An empty
// string counts as unset. A session type of "x11" alone gives None unless an X display is also
// set.
TEST(DisplaySession, WaylandWinsOverDisplayAndEmptyMeansUnset) {
    const struct {
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        DisplaySession expected;
    } cases[] = {
        {"wayland", nullptr, ":0", DisplaySession::Wayland},  // Xwayland's DISPLAY is set too
        {nullptr, "wayland-1", ":0", DisplaySession::Wayland},
        {"tty", "wayland-1", nullptr, DisplaySession::Wayland},
        {"x11", nullptr, ":0", DisplaySession::X11},
        {nullptr, "", ":1", DisplaySession::X11},
        {"x11", "", "", DisplaySession::None},
        {nullptr, nullptr, nullptr, DisplaySession::None},
    };
    for (const auto& c : cases) {
        // Null fields print as "-", so a failing row stays identifiable. For example, the fifth
        // row prints "- " then an empty value then " :1".
        EXPECT_EQ(DisplaySessionOf(c.sessionType, c.waylandDisplay, c.display), c.expected)
            << (c.sessionType ? c.sessionType : "-") << " "
            << (c.waylandDisplay ? c.waylandDisplay : "-") << " " << (c.display ? c.display : "-");
    }
}

// A reply is a JSON array with one object per command. It counts as success only when it is
// non-empty and every object reports true, so both "" and "[]" are failures.
TEST(SwayIpc, ReplySuccessNeedsEveryCommandToSucceed) {
    const struct {
        const char* reply;
        bool succeeded;
    } cases[] = {
        {"[ { \"success\": true } ]", true},
        {"[{\"success\":true},{\"success\":true}]", true},
        {"[ { \"success\": false, \"parse_error\": true, \"error\": \"Invalid output subcommand: "
         "power.\" } ]",
         false},
        {"[{\"success\":true},{\"success\":false}]", false},
        {"", false},
        {"[]", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SwayCommandSucceeded(c.reply), c.succeeded) << c.reply;
    }
}

// A compositor socket that answers each RUN_COMMAND with `answer(command)` and records the
// commands in `commands` (to be read once it is gone); an empty answer closes the connection
// unanswered.
class FakeSway {
public:
    // This binds a Unix stream socket at the path, listens with a backlog of 4, and only then
    // starts Serve, so the socket accepts connections before the constructor returns. The path is
    // cut at sun_path minus one byte, which leaves the zero from the value-initialised address as
    // terminator. EXPECT is used here because gtest's ASSERT cannot be used in a constructor.
    FakeSway(const std::filesystem::path& path,
             std::function<std::string(const std::string&)> answer,
             std::vector<std::string>& commands)
        : listener_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)),
          answer_(std::move(answer)),
          commands_(commands) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)),
                  0);
        EXPECT_EQ(::listen(listener_.Get(), 4), 0);
        thread_ = std::thread([this] { Serve(); });
    }
    // Shutting down the listener makes the blocked accept4 fail, so Serve returns. Without this,
    // the join would wait forever. Joining before the members go also means nothing pushes to the
    // commands vector after this point.
    ~FakeSway() {
        ::shutdown(listener_.Get(), SHUT_RDWR);
        thread_.join();
    }

private:
    // Serves one request per connection, in order. It reads a 14-byte header (6 magic bytes, a
    // 4-byte length and a 4-byte type, copied in host byte order), then the body. It records the
    // body and answers with the same type.
    void Serve() {
        for (;;) {
            const FileDescriptor client(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client.IsOpen()) {
                return;
            }
            char header[14];
            // MSG_WAITALL waits for all 14 bytes. A client that sends fewer and hangs up gets
            // nothing recorded.
            if (::recv(client.Get(), header, sizeof(header), MSG_WAITALL) != sizeof(header)) {
                continue;
            }
            std::uint32_t length = 0;
            std::uint32_t type = 0;
            std::memcpy(&length, header + 6, 4);
            std::memcpy(&type, header + 10, 4);
            // For "output * power off" the length field is 18, so an 18-byte buffer is read.
            std::string command(length, '\0');
            ::recv(client.Get(), command.data(), length, MSG_WAITALL);
            EXPECT_EQ(std::string(header, 6), "i3-ipc");
            EXPECT_EQ(type, 0u) << "RUN_COMMAND";
            commands_.push_back(command);
            const std::string reply = answer_(command);
            if (reply.empty()) {
                continue;
            }
            // The reply uses the same framing as the request: magic, then the reply length, then
            // the request's type echoed back.
            std::string message = "i3-ipc";
            const auto replyLength = static_cast<std::uint32_t>(reply.size());
            message.append(reinterpret_cast<const char*>(&replyLength), 4);
            message.append(reinterpret_cast<const char*>(&type), 4);
            message += reply;
            ::send(client.Get(), message.data(), message.size(), MSG_NOSIGNAL);
        }
    }

    FileDescriptor listener_;
    std::function<std::string(const std::string&)> answer_;
    std::vector<std::string>& commands_;
    std::thread thread_;
};

// Newer sway takes `power`; sway 1.7 refuses it and takes `dpms`; a sway that refuses both, or
// hangs up, has not turned anything off.
TEST(SwayIpc, OutputsGoOffWithPowerOrElseDpms) {
    const std::string ok = "[ { \"success\": true } ]";
    const std::string refused = "[ { \"success\": false, \"error\": \"unknown\" } ]";
    const struct {
        const char* sway;
        std::function<std::string(const std::string&)> answer;
        bool off;
        std::vector<std::string> commands;
    } cases[] = {
        {"1.8", [&](const std::string&) { return ok; }, true, {"output * power off"}},
        {"1.7",
         [&](const std::string& command) {
             // Sway 1.7 here accepts only commands that contain "dpms", so the power command is
             // refused first and the dpms retry succeeds.
             return command.find("dpms") != std::string::npos ? ok : refused;
         },
         true,
         {"output * power off", "output * dpms off"}},
        {"refusing",
         [&](const std::string&) { return refused; },
         false,
         {"output * power off", "output * dpms off"}},
        {"hanging up",
         [](const std::string&) { return std::string(); },
         false,
         {"output * power off"}},
    };
    // Each case gets a new folder and socket. The "hanging up" row expects only the power command,
    // so a dropped connection is not followed by a dpms attempt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sway);
        const TempFolder folder;
        const std::filesystem::path socket = folder.Path() / "sway-ipc.sock";
        std::vector<std::string> commands;
        {
            const FakeSway sway(socket, c.answer, commands);
            ::setenv("SWAYSOCK", socket.c_str(), 1);
            EXPECT_EQ(TurnSwayOutputsOff(), c.off);
            ::unsetenv("SWAYSOCK");
        }
        // This is compared only after the block, once the destructor has joined the serving
        // thread.
        EXPECT_EQ(commands, c.commands);
    }
}

// TurnSwayOutputsOff returns false both with SWAYSOCK unset and with it naming a path where
// nothing listens. RunSwayCommand gives nullopt when it cannot connect, which is distinct from a
// failed reply.
TEST(SwayIpc, WithoutSwayNothingIsTurnedOff) {
    ::unsetenv("SWAYSOCK");
    EXPECT_FALSE(TurnSwayOutputsOff());
    const TempFolder folder;
    ::setenv("SWAYSOCK", (folder.Path() / "gone.sock").c_str(), 1);
    EXPECT_FALSE(TurnSwayOutputsOff());
    EXPECT_EQ(RunSwayCommand((folder.Path() / "gone.sock").string(), "output * power off"),
              std::nullopt);
    ::unsetenv("SWAYSOCK");
}

}  // namespace
}  // namespace veltaro
