/*
 * Carries out power commands on a Linux desktop over D-Bus. Perform maps each command to a logind
 * Manager method on the system bus, a logind Session method on this program's own session, or the
 * monitor-off path. Session calls first resolve the session's object path through SessionPath, by
 * name and then by process id. Monitor off asks, by session type, the session's own mechanism
 * first and then the GNOME and KDE calls on the session bus, stopping at the first that works.
 * Every call blocks for at most five seconds and counts as done only on a method reply.
 */
#include "platform/desktop_power_control.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include "platform/display_session.h"
#include "platform/monitor_power.h"
#include "platform/sway_ipc.h"

namespace veltaro {
namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
// A service that hangs fails the command after this long instead of holding up the caller.
constexpr int kCallTimeoutMs = 5000;

bool Succeeded(const QDBusMessage& reply) {
    // An error reply and a timeout come back as other message types and so count as failure.
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

DesktopPowerControl::DesktopPowerControl(QDBusConnection systemBus, QDBusConnection sessionBus)
    : systemBus_(std::move(systemBus)), sessionBus_(std::move(sessionBus)) {}

bool DesktopPowerControl::Perform(PowerCommand command) {
    switch (command) {
        case PowerCommand::Logoff:
            // Ending the session is the forced log-off: its programs get no say.
            return CallSession(QStringLiteral("Terminate"));
        case PowerCommand::Restart:
            return CallManager(QStringLiteral("Reboot"), false);
        case PowerCommand::Shutdown:
            return CallManager(QStringLiteral("PowerOff"), false);
        case PowerCommand::Lock:
            return CallSession(QStringLiteral("Lock"));
        case PowerCommand::Hibernate:
            return CallManager(QStringLiteral("Hibernate"), false);
        case PowerCommand::Standby:
            return CallManager(QStringLiteral("Suspend"), false);
        case PowerCommand::MonitorOff:
            return TurnMonitorsOff();
    }
    // Reached only for a value outside the listed commands.
    return false;
}

bool DesktopPowerControl::CallManager(const QString& method, bool interactive) {
    QDBusMessage call = QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager, method);
    // logind's Manager power methods take one boolean that allows an authorization prompt; false
    // means the call is refused instead of asking anyone.
    call << interactive;
    return Succeeded(systemBus_.call(call, QDBus::Block, kCallTimeoutMs));
}

bool DesktopPowerControl::CallSession(const QString& method) {
    const QString session = SessionPath();
    // With no session path no Session method can be called, so the command fails.
    if (session.isEmpty()) {
        return false;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(kLogind, session, kSession, method);
    return Succeeded(systemBus_.call(call, QDBus::Block, kCallTimeoutMs));
}

// This program's session: "auto" is the caller's session (or the user's display session when the
// caller runs outside one); by process id as a second way.
QString DesktopPowerControl::SessionPath() {
    QDBusMessage byName = QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager,
                                                         QStringLiteral("GetSession"));
    byName << QStringLiteral("auto");
    // The reply is invalid on an error, as when the caller belongs to no session, and the lookup
    // then tries the process id.
    const QDBusReply<QDBusObjectPath> named = systemBus_.call(byName, QDBus::Block, kCallTimeoutMs);
    if (named.isValid()) {
        return named.value().path();
    }
    QDBusMessage byProcess = QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager,
                                                            QStringLiteral("GetSessionByPID"));
    byProcess << static_cast<quint32>(::getpid());
    const QDBusReply<QDBusObjectPath> owned =
        systemBus_.call(byProcess, QDBus::Block, kCallTimeoutMs);
    // An empty path tells CallSession that no session was found.
    return owned.isValid() ? owned.value().path() : QString();
}

// What the session offers, in turn. X11 is asked only in an X11 session: in a Wayland one, opening
// DISPLAY starts an Xwayland server that has no DPMS anyway.
bool DesktopPowerControl::TurnMonitorsOff() {
    // Without a graphical session there is nothing to try.
    switch (CurrentDisplaySession()) {
        case DisplaySession::X11:
            // || stops at the first call that succeeds, so each later desktop is asked only when
            // the earlier ones failed.
            return TurnX11MonitorsOff() || TurnMutterMonitorsOff() || TurnKdeMonitorsOff();
        case DisplaySession::Wayland:
            return TurnSwayOutputsOff() || TurnMutterMonitorsOff() || TurnKdeMonitorsOff();
        case DisplaySession::None:
            break;
    }
    return false;
}

// GNOME: power-save mode 3 is "off".
bool DesktopPowerControl::TurnMutterMonitorsOff() {
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.DisplayConfig"),
        QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Properties.Set takes the interface name, the property name and the value wrapped as a D-Bus
    // variant.
    set << QStringLiteral("org.gnome.Mutter.DisplayConfig") << QStringLiteral("PowerSaveMode")
        << QVariant::fromValue(QDBusVariant(3));
    // A disconnected session bus fails at once, before any call is sent.
    return sessionBus_.isConnected() &&
           Succeeded(sessionBus_.call(set, QDBus::Block, kCallTimeoutMs));
}

// KDE Plasma: PowerDevil's global action "Turn Off Screen", as its key binding runs it.
bool DesktopPowerControl::TurnKdeMonitorsOff() {
    QDBusMessage invoke = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/org_kde_powerdevil"),
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("invokeShortcut"));
    invoke << QStringLiteral("Turn Off Screen");
    return sessionBus_.isConnected() &&
           Succeeded(sessionBus_.call(invoke, QDBus::Block, kCallTimeoutMs));
}

}  // namespace veltaro
