#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>

#include "desktop/notifications.h"

namespace veltaro {

// The alert of a due reminder as a desktop notification (org.freedesktop.Notifications), besides
// its window: urgency critical and resident, so that the common daemons draw it above a fullscreen
// window and keep it until it is answered, with the actions "Execute" and "Cancel" captioned as the
// window's buttons. Each new body replaces the shown one (replaces_id); the notification is closed
// when the alert ends. Without a notification service nothing is shown and nothing is waited for.
class AlertNotification : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kExecuteKey = "Execute";
    static constexpr const char* kCancelKey = "Cancel";

    struct Captions {
        QString summary;
        QString execute;
        QString cancel;
    };

    AlertNotification(QDBusConnection sessionBus, Captions captions, QObject* parent = nullptr);
    // Closes a notification still shown.
    ~AlertNotification() override;

    // Shows `body` (plain text), in place of the body shown before.
    void Show(const QString& body);
    // Takes the notification away; later calls of Show show nothing.
    void Close();

signals:
    void executeChosen();
    void cancelChosen();

private slots:
    void onActionInvoked(uint id, const QString& key);
    void onClosed(uint id, uint reason);

private:
    void SendLatest();
    void OnNotified(quint32 id);

    std::shared_ptr<Notifications> service_;
    Captions captions_;
    bool serviceMissing_ = false;
    bool callPending_ = false;
    // Closed by the program, or by the user or service: nothing more is shown.
    bool ended_ = false;
    quint32 id_ = 0;
    QString latest_;
    QString sent_;
};

}  // namespace veltaro
