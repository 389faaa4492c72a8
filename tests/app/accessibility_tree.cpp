/*
 * Reads another program's accessible objects through the AT-SPI D-Bus interfaces and acts on them
 * for tests. Connect asks the session bus's org.a11y.Bus service for the accessibility bus
 * address, retrying until it answers or time runs out, and keeps a separate connection to that bus
 * in bus_. Every other method uses bus_ and so needs a successful Connect first. ServiceOf finds
 * the application's unique bus name by the Name of its root object, and Collect walks that
 * object's tree, parent before children, into AccessibleElement values. Find, Press, Focus and
 * ScreenExtents build on those elements.
 */
#include "accessibility_tree.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

namespace veltaro::testing {
namespace {

// Each application's accessible tree starts at this object path.
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
// A peer that does not answer (a registry still starting) must not hold a test for long; the
// bus itself may take longer to start on a busy machine.
constexpr int kCallTimeoutMs = 3000;
constexpr int kBusStartTimeoutMs = 20000;
// Bit positions within the state set, as Collect tests them; both lie below 32, so the first word
// of the state array is enough.
constexpr uint kStateEnabled = 8;
constexpr uint kStateShowing = 25;

// Blocks without running the event loop and yields either the reply or an error message after
// timeoutMs; callers read it through FirstResult.
QDBusMessage Call(QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& method, const QVariantList& arguments,
                  int timeoutMs = kCallTimeoutMs) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, timeoutMs);
}

QVariant FirstResult(const QDBusMessage& reply) {
    // Errors and empty replies give an invalid QVariant, which converts to an empty string or
    // false. A failed call therefore looks like an empty name or a refused action.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().first();
}

QString NameOf(QDBusConnection& bus, const QString& service, const QString& path) {
    const QVariant value =
        FirstResult(Call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                         QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")}));
    // Properties.Get wraps its value in a D-Bus variant, which has to be unwrapped before the
    // string is read.
    return qvariant_cast<QDBusVariant>(value).variant().toString();
}

}  // namespace

bool AccessibilityTree::Connect() {
    return ConnectThrough(QDBusConnection::sessionBus(), kBusStartTimeoutMs);
}

// Opens a named connection to the bus at sessionBusAddress, for a session other than this
// process's own.
bool AccessibilityTree::Connect(const QString& sessionBusAddress, int timeoutMs) {
    return ConnectThrough(
        QDBusConnection::connectToBus(sessionBusAddress, QStringLiteral("accessibility-session")),
        timeoutMs);
}

bool AccessibilityTree::ConnectThrough(QDBusConnection session, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    QString address;
    // Between empty answers the loop pauses 50 ms. Each call may itself wait up to timeoutMs, so
    // the whole wait can run past timeoutMs by about one call.
    while (address.isEmpty() && !waited.hasExpired(timeoutMs)) {
        const QDBusMessage reply =
            Call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                 QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"), {}, timeoutMs);
        address = FirstResult(reply).toString();
        if (address.isEmpty()) {
            QThread::msleep(50);
        }
    }
    if (address.isEmpty()) {
        return false;
    }
    bus_ = QDBusConnection::connectToBus(address, QStringLiteral("accessibility-tree"));
    return bus_->isConnected();
}

std::optional<QString> AccessibilityTree::ServiceOf(const QString& applicationName) {
    // Only unique names (starting with ':') are candidates, and this helper's own connection is
    // skipped. The first name whose root Name equals applicationName wins, and each candidate
    // costs one Properties call that may wait up to kCallTimeoutMs.
    const QStringList services = bus_->interface()->registeredServiceNames().value();
    for (const QString& service : services) {
        if (service.startsWith(QLatin1Char(':')) && service != bus_->baseService() &&
            NameOf(*bus_, service, kRootPath) == applicationName) {
            return service;
        }
    }
    return std::nullopt;
}

// Empty when no service carries applicationName.
std::vector<AccessibleElement> AccessibilityTree::ElementsOf(const QString& applicationName) {
    std::vector<AccessibleElement> elements;
    if (const std::optional<QString> service = ServiceOf(applicationName)) {
        Collect(*service, kRootPath, elements);
    }
    return elements;
}

void AccessibilityTree::Collect(const QString& service, const QString& path,
                                std::vector<AccessibleElement>& elements) {
    AccessibleElement element{service, path, {}, NameOf(*bus_, service, path)};
    element.role =
        FirstResult(Call(*bus_, service, path, kAccessible, QStringLiteral("GetRoleName"), {}))
            .toString();
    // A failed GetState leaves bits empty, so low is 0 and the element counts as neither showing
    // nor enabled.
    const QDBusMessage state =
        Call(*bus_, service, path, kAccessible, QStringLiteral("GetState"), {});
    QList<uint> bits;
    if (const QVariant first = FirstResult(state); first.isValid()) {
        qvariant_cast<QDBusArgument>(first) >> bits;
    }
    const uint low = bits.isEmpty() ? 0 : bits.first();
    element.showing = (low & (1u << kStateShowing)) != 0;
    element.enabled = (low & (1u << kStateEnabled)) != 0;
    elements.push_back(element);

    // GetChildren returns an array of (bus name, object path) structures. Anything else, including
    // a failed call, ends the walk at this element.
    const QDBusArgument children = qvariant_cast<QDBusArgument>(
        FirstResult(Call(*bus_, service, path, kAccessible, QStringLiteral("GetChildren"), {})));
    if (children.currentType() != QDBusArgument::ArrayType) {
        return;
    }
    // The whole array is read and closed before recursing. A child may name another service, and
    // the walk follows it there.
    std::vector<std::pair<QString, QString>> references;
    children.beginArray();
    while (!children.atEnd()) {
        QString childService;
        QDBusObjectPath childPath;
        children.beginStructure();
        children >> childService >> childPath;
        children.endStructure();
        references.emplace_back(childService, childPath.path());
    }
    children.endArray();
    for (const auto& [childService, childPath] : references) {
        Collect(childService, childPath, elements);
    }
}

std::optional<AccessibleElement> AccessibilityTree::Find(const QString& applicationName,
                                                         const QString& role, const QString& name) {
    // Rebuilds the whole tree on each call and returns the first showing element, in
    // parent-before-child order, whose role and name match; hidden matches are ignored.
    for (const AccessibleElement& element : ElementsOf(applicationName)) {
        if (element.showing && element.role == role && element.name == name) {
            return element;
        }
    }
    return std::nullopt;
}

bool AccessibilityTree::Press(const AccessibleElement& element) {
    // Runs action 0 of the element; false when the call fails or the element declines.
    return FirstResult(Call(*bus_, element.service, element.path,
                            QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"),
                            {0}))
        .toBool();
}

bool AccessibilityTree::Focus(const AccessibleElement& element) {
    return FirstResult(Call(*bus_, element.service, element.path,
                            QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus"),
                            {}))
        .toBool();
}

QRect AccessibilityTree::ScreenExtents(const AccessibleElement& element) {
    // GetExtents returns one (x, y, width, height) structure; the coordinate-type argument is sent
    // as an unsigned value.
    const QDBusArgument box = qvariant_cast<QDBusArgument>(FirstResult(
        Call(*bus_, element.service, element.path, QStringLiteral("org.a11y.atspi.Component"),
             QStringLiteral("GetExtents"), {QVariant::fromValue(0u)})));
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return {x, y, width, height};
}

}  // namespace veltaro::testing
