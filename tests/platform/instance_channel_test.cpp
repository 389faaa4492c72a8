// The channel between two instances, over a real Unix socket.
#include "platform/instance_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "instance_peer.h"
#include "silent_listener.h"
#include "test_support.h"

namespace veltaro {
namespace {

using testing::TempFolder;

TEST(InstanceChannel, CommandIsAnsweredAfterTheHandlerRan) {
    TempFolder runtime;
    // The socket path is the runtime folder, then a "veltaro" subfolder, then the id with ".sock"
    // appended, so id 4242 gives "<runtime>/veltaro/4242.sock".
    const std::filesystem::path socket = InstanceSocketPath(runtime.Path(), 4242);
    EXPECT_EQ(socket, runtime.Path() / "veltaro" / "4242.sock");
    std::unique_ptr<InstanceListener> listener = InstanceListener::Listen(socket);
    ASSERT_NE(listener, nullptr);
    // Listen also makes the sockets' folder owner-only: read, write and search for the owner,
    // nothing for anyone else.
    EXPECT_EQ(testing::PermissionsOf(socket.parent_path()), std::filesystem::perms::owner_all);

    bool handled = false;
    // The answering side needs its own thread because SendInstanceCommand blocks the test thread
    // until an answer comes or ten seconds pass.
    std::thread server([&] {
        EXPECT_EQ(testing::AnswerOneCommand(*listener, 7), 32785);
        handled = true;
    });
    int answer = 0;
    EXPECT_EQ(SendInstanceCommand(socket, 32785, std::chrono::seconds(10), &answer),
              SendOutcome::Answered);
    server.join();
    // `handled` is read only after the join, so the server thread's write to it is seen here.
    EXPECT_TRUE(handled);
    EXPECT_EQ(answer, 7);
}

TEST(InstanceChannel, StaleIdHasNobodyListening) {
    TempFolder runtime;
    const std::filesystem::path socket = InstanceSocketPath(runtime.Path(), 99);
    // No socket exists for id 99 at all, so the send ends at once as NobodyListening rather than
    // waiting out its second.
    EXPECT_EQ(SendInstanceCommand(socket, 32785, std::chrono::seconds(1)),
              SendOutcome::NobodyListening);
    // The file a crashed instance left behind: still nobody listening.
    { InstanceListener::Listen(socket).reset(); }
    // A plain empty file now sits where the socket belongs, as a crashed instance would leave it;
    // a connect to it is refused, which still counts as nobody listening.
    std::filesystem::create_directories(socket.parent_path());
    testing::WriteText(socket, "");
    EXPECT_EQ(SendInstanceCommand(socket, 32785, std::chrono::seconds(1)),
              SendOutcome::NobodyListening);
}

// Opens a blocking Unix stream socket connected to `socket` and returns its descriptor; the caller
// closes it.
int ConnectTo(const std::filesystem::path& socket) {
    const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket.c_str());
    EXPECT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return peer;
}

TEST(InstanceChannel, ReadingNeverWaitsForASilentPeerAndDropsMalformedCommands) {
    TempFolder runtime;
    const std::filesystem::path socket = InstanceSocketPath(runtime.Path(), 1);
    std::unique_ptr<InstanceListener> listener = InstanceListener::Listen(socket);
    ASSERT_NE(listener, nullptr);
    // Accept returns null at once when no peer is queued, so a caller can poll it without
    // blocking.
    EXPECT_EQ(listener->Accept(), nullptr);  // nobody connected: no wait either

    const int silent = ConnectTo(socket);
    std::unique_ptr<InstanceConnection> connection = listener->Accept();
    ASSERT_NE(connection, nullptr);
    // The command "32785\n" arrives in two pieces, "327" and "85\n"; each read takes what is there
    // and reports NeedMore until the newline completes the number.
    EXPECT_EQ(connection->ReadAvailable(), InstanceConnection::Progress::NeedMore);
    ASSERT_EQ(::write(silent, "327", 3), 3);
    EXPECT_EQ(connection->ReadAvailable(), InstanceConnection::Progress::NeedMore);
    ASSERT_EQ(::write(silent, "85\n", 3), 3);
    EXPECT_EQ(connection->ReadAvailable(), InstanceConnection::Progress::Complete);
    EXPECT_EQ(connection->Command(), 32785);
    ::close(silent);

    // Three bad sends, each followed by closing the peer: a word instead of a number, forty digits
    // with no newline, and nothing at all; each ends as Broken because the peer is gone before a
    // valid number line arrived.
    for (const std::string& sent : {std::string("exit\n"), std::string(40, '1'), std::string()}) {
        const int peer = ConnectTo(socket);
        ASSERT_EQ(::write(peer, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        connection = listener->Accept();
        ASSERT_NE(connection, nullptr);
        ::close(peer);
        EXPECT_EQ(connection->ReadAvailable(), InstanceConnection::Progress::Broken) << sent;
    }
}

// What a reader makes of each message: the number, the token, or a dropped connection.
TEST(InstanceChannel, TokenLinesAfterTheNumberAreReadAndUnknownOnesSkipped) {
    TempFolder runtime;
    const std::filesystem::path socket = InstanceSocketPath(runtime.Path(), 1);
    std::unique_ptr<InstanceListener> listener = InstanceListener::Listen(socket);
    ASSERT_NE(listener, nullptr);
    // After the number line come name=value fields ended by an empty line; only activation-token
    // is kept and other names are skipped. A token with a space, an empty one or one of 600
    // characters is dropped while the command still completes; a message that ends without the
    // empty line, or one over 2000 bytes long, is Broken.
    const struct {
        std::string message;
        InstanceConnection::Progress progress;
        std::string token;
    } cases[] = {
        {"32807\nactivation-token=a1_b:2\n\n", InstanceConnection::Progress::Complete, "a1_b:2"},
        {"32807\nlater-field=x\nactivation-token=t\n\n", InstanceConnection::Progress::Complete,
         "t"},
        {"32807\nlater-field=x\n\n", InstanceConnection::Progress::Complete, ""},
        {"32807\n\n", InstanceConnection::Progress::Complete, ""},
        // A token that can't be one is not passed on; the command still is.
        {"32807\nactivation-token=a b\n\n", InstanceConnection::Progress::Complete, ""},
        {"32807\nactivation-token=\n\n", InstanceConnection::Progress::Complete, ""},
        {"32807\nactivation-token=" + std::string(600, 'x') + "\n\n",
         InstanceConnection::Progress::Complete, ""},
        // Fields that never end, or a message beyond any real one.
        {"32807\nactivation-token=t\n", InstanceConnection::Progress::Broken, ""},
        {"32807\n" + std::string(2000, 'x') + "\n\n", InstanceConnection::Progress::Broken, ""},
    };
    for (const auto& c : cases) {
        const int peer = ConnectTo(socket);
        ASSERT_EQ(::write(peer, c.message.data(), c.message.size()),
                  static_cast<ssize_t>(c.message.size()));
        ::close(peer);
        std::unique_ptr<InstanceConnection> connection = listener->Accept();
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(connection->ReadAvailable(), c.progress) << c.message;
        if (c.progress == InstanceConnection::Progress::Complete) {
            EXPECT_EQ(connection->Command(), 32807) << c.message;
            EXPECT_EQ(connection->ActivationToken(), c.token) << c.message;
        }
    }

    // Fields arriving in pieces are waited for.
    const int peer = ConnectTo(socket);
    std::unique_ptr<InstanceConnection> connection = listener->Accept();
    ASSERT_NE(connection, nullptr);
    // These 17 bytes stop inside a field name; the 9 bytes "token=t\n\n" then finish the field and
    // add the empty line that completes the message.
    ASSERT_EQ(::write(peer, "32807\nactivation-", 17), 17);
    EXPECT_EQ(connection->ReadAvailable(), InstanceConnection::Progress::NeedMore);
    ASSERT_EQ(::write(peer, "token=t\n\n", 9), 9);
    EXPECT_EQ(connection->ReadAvailable(), InstanceConnection::Progress::Complete);
    EXPECT_EQ(connection->ActivationToken(), "t");
    ::close(peer);
}

// Instances that read only the number line see exactly the line they always did: a token goes
// after it, and a command without one is that line alone.
TEST(InstanceChannel, TheFirstLineIsTheNumberAloneWithOrWithoutAToken) {
    TempFolder runtime;
    const std::filesystem::path socket = InstanceSocketPath(runtime.Path(), 1);
    std::unique_ptr<InstanceListener> listener = InstanceListener::Listen(socket);
    ASSERT_NE(listener, nullptr);
    // InstanceCommand builds the text sent: with a usable token, the number line, the token field
    // and an empty line; without a token, or with one holding a newline, only the number line.
    for (const auto& [command, expected] :
         {std::pair{InstanceCommand(32807, "tok-1"), "32807\nactivation-token=tok-1\n\n"},
          std::pair{InstanceCommand(32807), "32807\n"},
          std::pair{InstanceCommand(32807, "no\ntoken"), "32807\n"}}) {
        std::string received;
        // The receiving instance is a hand-written reader on its own thread, polling Accept every
        // millisecond because Accept does not wait.
        std::thread instance([&] {
            std::unique_ptr<InstanceConnection> connection;
            while (!(connection = listener->Accept())) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::fcntl(connection->Descriptor(), F_SETFL, 0);  // a plain blocking reader
            char buffer[256];
            ssize_t got = 0;
            while ((got = ::recv(connection->Descriptor(), buffer, sizeof(buffer), 0)) > 0) {
                received.append(buffer, static_cast<std::size_t>(got));
                // The loop stops at the expected text because the sender keeps the connection open
                // while it waits for the answer, so recv would not see end of stream.
                if (received.ends_with(expected)) {
                    break;
                }
            }
            // The answer is what lets SendInstanceCommand return Answered.
            connection->Answer(0);
        });
        EXPECT_EQ(SendInstanceCommand(socket, command, std::chrono::seconds(10)),
                  SendOutcome::Answered);
        instance.join();
        EXPECT_EQ(received, expected);
    }
}

TEST(InstanceChannel, APeerThatNeverAnswersTimesOut) {
    TempFolder runtime;
    const std::filesystem::path socket = InstanceSocketPath(runtime.Path(), 1);
    std::unique_ptr<InstanceListener> listener = InstanceListener::Listen(socket);
    ASSERT_NE(listener, nullptr);
    // The listener exists but nothing accepts or answers, so the connect succeeds and the send
    // ends after 100 ms as NoAnswer, not NobodyListening.
    EXPECT_EQ(SendInstanceCommand(socket, 32785, std::chrono::milliseconds(100)),
              SendOutcome::NoAnswer);
}

TEST(InstanceChannel, ListsTheIdsOfTheSocketsInTheFolder) {
    TempFolder runtime;
    EXPECT_TRUE(InstanceSocketIds(runtime.Path()).empty());
    std::unique_ptr<InstanceListener> live =
        InstanceListener::Listen(InstanceSocketPath(runtime.Path(), 12));
    ASSERT_NE(live, nullptr);
    // A leftover regular file with a socket's name still yields its id, 345, next to the live
    // listener's 12.
    testing::WriteText(InstanceSocketPath(runtime.Path(), 345), "");  // left by a killed one
    testing::WriteText(runtime.Path() / "veltaro" / "notes.txt", "");
    testing::WriteText(runtime.Path() / "veltaro" / "x7.sock", "");

    // Only names made of a number and ".sock" count, so "notes.txt" and "x7.sock" are skipped; the
    // order is not fixed, hence the sort.
    std::vector<int> ids = InstanceSocketIds(runtime.Path());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{12, 345}));
}

TEST(InstanceChannel, CandidatesAreTheRecordedIdFirstThenEverySocketButOurOwn) {
    TempFolder runtime;
    for (const int id : {12, 345, 678}) {
        // The comma operator creates the folder before each path is built; every socket here is an
        // empty regular file.
        testing::WriteText((std::filesystem::create_directories(runtime.Path() / "veltaro"),
                            InstanceSocketPath(runtime.Path(), id)),
                           "");
    }
    // With 345 recorded and 678 our own, the recorded id comes first, our own is left out and 12
    // follows.
    std::vector<int> found = InstanceCandidates(runtime.Path(), 345, 678);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], 345);
    EXPECT_EQ(found[1], 12);
    // With both arguments 0, no id is put first or left out, and the remaining order is not fixed.
    found = InstanceCandidates(runtime.Path(), 0, 0);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{12, 345, 678}));
}

// What a start meets in the runtime folder: a link planted where the sockets' folder belongs,
// or a folder left open to others.
TEST(InstanceChannel, TheSocketsFolderIsMadeARealPrivateFolder) {
    TempFolder runtime;
    const std::filesystem::path folder = runtime.Path() / "veltaro";
    const std::filesystem::path elsewhere = runtime.Path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    testing::WriteText(elsewhere / "77.sock", "");
    // A directory link named like the sockets' folder points to a folder that holds a socket-named
    // file.
    std::filesystem::create_directory_symlink(elsewhere, folder);
    EXPECT_TRUE(InstanceSocketIds(runtime.Path()).empty()) << "a link is never followed";

    // Listen replaces the link with a real owner-only folder and leaves the linked folder and its
    // file untouched.
    ASSERT_NE(InstanceListener::Listen(InstanceSocketPath(runtime.Path(), 5)), nullptr);
    EXPECT_FALSE(std::filesystem::is_symlink(folder));
    EXPECT_EQ(testing::PermissionsOf(folder), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "77.sock"));

    // Opening the folder to everyone and preparing it again narrows it back to owner-only and
    // reports success.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    EXPECT_TRUE(PrepareInstanceFolder(runtime.Path()));
    EXPECT_EQ(testing::PermissionsOf(folder), std::filesystem::perms::owner_all);
}

TEST(InstanceChannel, AStoppedListenerIsGivenUpOnAtOnce) {
    TempFolder runtime;
    const std::filesystem::path socket = InstanceSocketPath(runtime.Path(), 9);
    ASSERT_TRUE(PrepareInstanceFolder(runtime.Path()));
    // SilentListener is a separate process listening at `socket`; stopping it with SIGSTOP means
    // it never accepts or reads.
    testing::SilentListener listener(socket);
    ::kill(listener.Pid(), SIGSTOP);
    // Without giving up this would wait the whole hour; a full queue never blocks the connect.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // GiveUpOnSilentListener lets AskInstance end with NoAnswer instead of waiting the hour,
        // and the three attempts show it does so each time; the reply names the listener's pid.
        const InstanceReply reply =
            AskInstance(socket, 32785, std::chrono::hours(1), GiveUpOnSilentListener("veltaro"));
        EXPECT_EQ(reply.outcome, SendOutcome::NoAnswer) << attempt;
        if (attempt == 0) {
            EXPECT_EQ(reply.listener, listener.Pid());
        }
    }
}

TEST(InstanceChannel, AListenerThatIsNoInstanceGetsOneSecond) {
    TempFolder runtime;
    const std::filesystem::path socket = InstanceSocketPath(runtime.Path(), 9);
    ASSERT_TRUE(PrepareInstanceFolder(runtime.Path()));
    // This listener runs but never answers; the ask still ends with NoAnswer and names its pid
    // instead of waiting out the hour.
    testing::SilentListener listener(socket);
    const InstanceReply reply =
        AskInstance(socket, 32785, std::chrono::hours(1), GiveUpOnSilentListener("veltaro"));
    EXPECT_EQ(reply.outcome, SendOutcome::NoAnswer);
    EXPECT_EQ(reply.listener, listener.Pid());
}

TEST(InstanceChannel, NothingIsSentToAListenerOfAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can listen as another user";
    }
    TempFolder runtime;
    const std::filesystem::path socket = InstanceSocketPath(runtime.Path(), 9);
    ASSERT_TRUE(PrepareInstanceFolder(runtime.Path()));
    // Open for the planting only.
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(socket.parent_path(), std::filesystem::perms::all);
    testing::SilentListener listener(socket, 65534);
    std::filesystem::permissions(socket.parent_path(), std::filesystem::perms::owner_all);

    // With no give-up rule passed, the reply is OtherUser because the listener's owner differs
    // from ours, and it still names the listener's pid.
    const InstanceReply reply = AskInstance(socket, 32785, std::chrono::hours(1));
    EXPECT_EQ(reply.outcome, SendOutcome::OtherUser);
    EXPECT_EQ(reply.listener, listener.Pid());
}

}  // namespace
}  // namespace veltaro
