/*
 * Test doubles and probes for the program's desktop surroundings. They cover a private Xvfb
 * display, shell and xdotool helpers that count a process's visible windows, and polling helpers
 * for files and bus names. They also launch python D-Bus services: the project's
 * StatusNotifierWatcher and dbusmock templates. SniItemProbe reads a StatusNotifierItem's icon,
 * tooltip and dbusmenu over blocking bus calls and clicks or activates it the way a panel does.
 * The Wait and Eventually helpers poll with short sleeps up to a fixed bound and report a timeout
 * as false or an empty string rather than failing the test.
 */
#include "desktop_doubles.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>

namespace veltaro::testing {
namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// A QObject with a slot, so QDBusConnection::connect can deliver a bus signal to it. Q_OBJECT here
// is why the generated moc file is included at the end of this file.
class SignalCounter : public QObject {
    Q_OBJECT

public:
    int count = 0;

public slots:
    void Count() { ++count; }
};

// A dbusmenu layout entry is a structure of id, property map and an array of variants. Each
// variant wraps a nested entry, which is unwrapped and read recursively.
MenuNode ReadMenuNode(const QDBusArgument& argument) {
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.push_back(ReadMenuNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

}  // namespace

// Tries up to 20 display numbers and skips any whose socket or lock file already exists. Numbers
// run from 300 to 899; pid 1000 on its first attempt gives 300 + 7000 % 600 = 700, so ":700". Once
// Xvfb is launched, the loop stops even if its socket never showed up. If every number was taken,
// name_ stays empty.
PrivateDisplay::PrivateDisplay() {
    // A number from the process id keeps parallel tests apart; a taken one is skipped.
    for (int attempt = 0; attempt < 20 && !server_; ++attempt) {
        const int number = 300 + (::getpid() * 7 + attempt) % 600;
        const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (std::filesystem::exists(socket) ||
            std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
            continue;
        }
        name_ = ":" + std::to_string(number);
        server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            "Xvfb", name_, "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        // Waits up to 500 × 10 ms = 5 s for the server's socket before the display is used.
        for (int wait = 0; wait < 500 && !std::filesystem::exists(socket); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// Reads the command's standard output in chunks of up to 255 characters until end of file. The
// exit status is not looked at, so a failing command still yields whatever it printed.
std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        ::pclose(pipe);
    }
    return output;
}

std::string RunXdotool(const std::string& display, const std::string& arguments) {
    // Standard error is discarded, so an xdotool failure shows up as empty output.
    return CommandOutput("DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null");
}

// --all requires pid, name and visibility to match together. xdotool prints one id per line, so
// counting newlines counts windows.
int VisibleWindows(const std::string& display, pid_t pid, const std::string& name) {
    const std::string found =
        RunXdotool(display, "search --all --onlyvisible --pid " + std::to_string(pid) +
                                " --name '" + name + "'");
    return static_cast<int>(std::count(found.begin(), found.end(), '\n'));
}

// Polls 50 times, 100 ms apart (about 5 s), for strictly more than `shownBefore` windows.
bool WaitForVisibleWindows(const std::string& display, pid_t pid, const std::string& name,
                           int shownBefore) {
    for (int wait = 0; wait < 50; ++wait) {
        if (VisibleWindows(display, pid, name) > shownBefore) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A missing or unreadable file gives an empty list, because the stream fails on its first read.
std::vector<std::string> LinesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Rereads the whole file every 20 ms. The do-while checks at least once even with a zero timeout,
// and an empty prefix matches any line past `skipLines`.
std::string WaitForLine(const std::filesystem::path& file, const std::string& prefix,
                        std::size_t skipLines, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        const std::vector<std::string> lines = LinesOf(file);
        for (std::size_t index = skipLines; index < lines.size(); ++index) {
            if (lines[index].starts_with(prefix)) {
                return lines[index];
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return "";
}

std::unique_ptr<ChildProcess> StartSniWatcher(const std::string& address,
                                              const std::filesystem::path& log) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", VELTARO_SNI_WATCHER, log.string()},
        std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + address});
}

// Runs python3 -m dbusmock with the template on the system or session bus. Only the address
// variable of the chosen bus is set for the child.
std::unique_ptr<ChildProcess> StartDbusMock(const std::string& address, bool systemBus,
                                            const std::string& templateName,
                                            const std::filesystem::path& log) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock",
                                 systemBus ? "--system" : "--session", "-t", templateName, "-l",
                                 log.string()},
        std::vector<std::string>{
            (systemBus ? "DBUS_SYSTEM_BUS_ADDRESS=" : "DBUS_SESSION_BUS_ADDRESS=") + address});
}

// The deadline is checked only after a failed check, so the condition gets one more check after
// each sleep before false is returned.
bool Eventually(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// Polls 1000 times, 10 ms apart (about 10 s), for a name owner on `bus`.
bool WaitForService(QDBusConnection& bus, const QString& service) {
    for (int wait = 0; wait < 1000; ++wait) {
        if (bus.interface()->isServiceRegistered(service)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The result of the wait is not checked; the process is returned either way.
std::unique_ptr<ChildProcess> StartSystemdDouble(const std::string& address, QDBusConnection& bus,
                                                 const std::filesystem::path& log) {
    auto systemd = StartDbusMock(address, true, "systemd", log);
    WaitForService(bus, QStringLiteral("org.freedesktop.systemd1"));
    return systemd;
}

// Both calls carry the same arguments: interface name, property name and the new value in a
// variant. Through ||, AddProperty is tried only when Set got no reply.
bool SetSystemdState(QDBusConnection& bus, const QString& state) {
    const auto call = [&](const QString& interface, const QString& method) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.systemd1"), QStringLiteral("/org/freedesktop/systemd1"),
            interface, method);
        message << QStringLiteral("org.freedesktop.systemd1.Manager")
                << QStringLiteral("SystemState") << QVariant::fromValue(QDBusVariant(state));
        return bus.call(message).type() == QDBusMessage::ReplyMessage;
    };
    // Set fails while the property is not there yet.
    return call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set")) ||
           call(QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddProperty"));
}

// Depth-first: each child's label is compared before its own subtree is searched. The node Find is
// called on is never compared itself.
const MenuNode* MenuNode::Find(const QString& label) const {
    for (const MenuNode& child : children) {
        if (child.Label() == label) {
            return &child;
        }
        if (const MenuNode* found = child.Find(label)) {
            return found;
        }
    }
    return nullptr;
}

// IconPixmap is an array of (width, height, bytes) structures inside a variant. An image that is
// not square, or whose byte count is not width × height × 4 (1024 for 16 × 16), is still appended
// with size 0 and no pixels, so positions match the offered order.
std::vector<SniItemProbe::IconImage> SniItemProbe::IconImages() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service_, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kItemInterface << QStringLiteral("IconPixmap");
    const QDBusMessage reply = bus_.call(get);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return {};
    }
    const QDBusArgument pixmaps =
        reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    std::vector<IconImage> images;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> bytes;
        pixmaps.endStructure();
        IconImage image;
        if (width == height && bytes.size() == width * height * 4) {
            image.size = width;
            // ARGB32 in network byte order.
            for (int at = 0; at < bytes.size(); at += 4) {
                const auto byte = [&bytes, at](int i) {
                    // Through unsigned char first, so bytes of 0x80 and above are not
                    // sign-extended when widened.
                    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
                };
                // Byte 0 becomes the top 8 bits, so FF 10 20 30 gives 0xFF102030, alpha first.
                image.pixels.push_back(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
            }
        }
        images.push_back(std::move(image));
    }
    pixmaps.endArray();
    return images;
}

// The first image whose size matches; its pixels are moved out of the temporary list.
std::vector<std::uint32_t> SniItemProbe::IconPixels(int size) {
    for (IconImage& image : IconImages()) {
        if (image.size == size) {
            return std::move(image.pixels);
        }
    }
    return {};
}

// The ToolTip property is a structure of icon name, icon images, title and further text. The
// images are read and dropped only to reach the title behind them.
QString SniItemProbe::ToolTipTitle() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service_, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kItemInterface << QStringLiteral("ToolTip");
    const QDBusMessage reply = bus_.call(get);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return {};
    }
    const QDBusArgument toolTip =
        reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    QString iconName;
    QString title;
    toolTip.beginStructure();
    toolTip >> iconName;
    toolTip.beginArray();
    while (!toolTip.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        toolTip.beginStructure();
        toolTip >> width >> height >> bytes;
        toolTip.endStructure();
    }
    toolTip.endArray();
    toolTip >> title;
    toolTip.endStructure();
    return title;
}

// Sends AboutToShow for the root (id 0) first, as a panel does, and ignores its reply. GetLayout
// then asks for parent 0 at depth -1 (all levels) with an empty property list (all properties).
// The layout is the second reply value, after the revision; any failure gives a default MenuNode.
MenuNode SniItemProbe::MenuLayout() {
    QDBusMessage aboutToShow = QDBusMessage::createMethodCall(
        service_, QStringLiteral("/MenuBar"), kMenuInterface, QStringLiteral("AboutToShow"));
    aboutToShow << 0;
    bus_.call(aboutToShow);
    QDBusMessage layout = QDBusMessage::createMethodCall(
        service_, QStringLiteral("/MenuBar"), kMenuInterface, QStringLiteral("GetLayout"));
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = bus_.call(layout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        return {};
    }
    return ReadMenuNode(reply.arguments().at(1).value<QDBusArgument>());
}

// Signals already queued are delivered first, and the count is reset after them, so only signals
// arriving around the layout calls are counted. The slot is disconnected before the local counter
// goes out of scope.
SniItemProbe::MenuOpening SniItemProbe::OpenMenu() {
    SignalCounter layoutUpdates;
    bus_.connect(service_, QStringLiteral("/MenuBar"), kMenuInterface,
                 QStringLiteral("LayoutUpdated"), &layoutUpdates, SLOT(Count()));
    QCoreApplication::processEvents();
    layoutUpdates.count = 0;
    MenuOpening opening{MenuLayout()};
    // The bus delivers in order: every signal sent before the reply has been queued by now.
    QCoreApplication::processEvents();
    opening.layoutUpdates = layoutUpdates.count;
    bus_.disconnect(service_, QStringLiteral("/MenuBar"), kMenuInterface,
                    QStringLiteral("LayoutUpdated"), &layoutUpdates, SLOT(Count()));
    return opening;
}

bool SniItemProbe::ClickMenuItem(int id) {
    QDBusMessage event = QDBusMessage::createMethodCall(service_, QStringLiteral("/MenuBar"),
                                                        kMenuInterface, QStringLiteral("Event"));
    // The dbusmenu Event arguments: item id, event name, event data in a variant and a timestamp.
    event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    return bus_.call(event).type() == QDBusMessage::ReplyMessage;
}

bool SniItemProbe::Activate() {
    QDBusMessage activate =
        QDBusMessage::createMethodCall(service_, QStringLiteral("/StatusNotifierItem"),
                                       kItemInterface, QStringLiteral("Activate"));
    // Activation at screen coordinates 0, 0.
    activate << 0 << 0;
    return bus_.call(activate).type() == QDBusMessage::ReplyMessage;
}

}  // namespace veltaro::testing

#include "desktop_doubles.moc"
