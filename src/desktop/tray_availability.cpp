/*
 * Watches for the two ways a tray can appear and emits appeared once, at the first of them. On a
 * connected session bus, it reads the StatusNotifierWatcher's IsStatusNotifierHostRegistered
 * property at start, when the watcher service registers and when a host registers with it. Under
 * the xcb platform, it opens its own X11 connection, checks who owns the tray selection and reads
 * the root window's events for a MANAGER message. Announce sets appeared_, closes the X11 watch
 * and emits. Checks that come later return early.
 */
#include "desktop/tray_availability.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <string>

#include "properties_proxy.h"
#include "status_notifier_watcher_proxy.h"

// After Qt: Xlib defines macros (None, Bool, ...) that Qt's headers use as names.
#include <X11/Xlib.h>

namespace veltaro {
namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

}  // namespace

TrayAvailability::TrayAvailability(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), sessionBus_(std::move(sessionBus)) {}

TrayAvailability::~TrayAvailability() {
    StopWatchingX11();
}

void TrayAvailability::StopWatchingX11() {
    delete x11Notifier_;
    x11Notifier_ = nullptr;
    if (display_ != nullptr) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

void TrayAvailability::Start() {
    // Without a session bus only the X11 check is made; outside xcb only the D-Bus one.
    if (sessionBus_.isConnected()) {
        auto* watcher = new QDBusServiceWatcher(kWatcherService, sessionBus_,
                                                QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
                &TrayAvailability::CheckStatusNotifierWatcher);
        // A watcher that comes without its host gets one later; Qt only takes a watcher with one.
        auto* trayWatcher =
            new StatusNotifierWatcherProxy(kWatcherService, kWatcherPath, sessionBus_, this);
        connect(trayWatcher, &StatusNotifierWatcherProxy::StatusNotifierHostRegistered, this,
                &TrayAvailability::CheckStatusNotifierWatcher);
        watcherProperties_ = new PropertiesProxy(kWatcherService, kWatcherPath, sessionBus_, this);
        // A watcher that is already running will not register again, so its state is asked for
        // now.
        CheckStatusNotifierWatcher();
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        WatchXEmbedManager();
    }
}

void TrayAvailability::CheckStatusNotifierWatcher() {
    // Once a tray has appeared, no more property calls are made.
    if (appeared_) {
        return;
    }
    auto* pending = new QDBusPendingCallWatcher(
        watcherProperties_->Get(kWatcherService, QStringLiteral("IsStatusNotifierHostRegistered")),
        this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusVariant> reply = *call;
                call->deleteLater();
                // A missing watcher, an error or a non-boolean value all count as no host; a later
                // registration asks again.
                OnWatcherAnswer(reply.isValid() && reply.value().variant().toBool());
            });
}

void TrayAvailability::OnWatcherAnswer(bool hostRegistered) {
    if (hostRegistered) {
        Announce();
    }
}

void TrayAvailability::WatchXEmbedManager() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        return;
    }
    // The tray selection is per screen, for example _NET_SYSTEM_TRAY_S0 for screen 0.
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display_));
    trayAtom_ = XInternAtom(display_, selection.c_str(), False);
    managerAtom_ = XInternAtom(display_, "MANAGER", False);
    // A new tray manager announces itself to the root window's structure listeners.
    XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask);
    XFlush(display_);
    // Data waiting on the X11 connection's socket wakes ReadX11Events from Qt's event loop.
    x11Notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read);
    connect(x11Notifier_, &QSocketNotifier::activated, this, &TrayAvailability::ReadX11Events);
    // A tray manager that already holds the selection sends no announcement, so its owner is
    // checked directly.
    if (XGetSelectionOwner(display_, trayAtom_) != None) {
        Announce();
    }
}

void TrayAvailability::ReadX11Events() {
    bool managerArrived = false;
    // Every queued event is read, so the socket is drained. The MANAGER client message names the
    // selection it took in its second data field.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        managerArrived =
            managerArrived ||
            (event.type == ClientMessage && event.xclient.message_type == managerAtom_ &&
             static_cast<unsigned long>(event.xclient.data.l[1]) == trayAtom_);
    }
    if (managerArrived) {
        Announce();
    }
}

void TrayAvailability::Announce() {
    if (appeared_) {
        return;
    }
    appeared_ = true;
    // The icon's own tray code follows restarts from here on; this watch has done its work.
    StopWatchingX11();
    emit appeared();
}

}  // namespace veltaro
