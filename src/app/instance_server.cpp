/*
 * Serves commands from other instances on the UI event loop through Qt socket notifiers. The
 * listener's notifier triggers onConnection, which accepts each waiting connection and gives it a
 * watch object holding a read notifier and a deadline timer. readCommand reads what has arrived
 * and, once the command is whole, answers with the handler's result. Deleting the watch, at the
 * deadline or after reading, removes the notifier and the lambda that holds the connection.
 */
#include "app/instance_server.h"

#include <QSocketNotifier>
#include <QTimer>

namespace veltaro {

InstanceServer::InstanceServer(std::unique_ptr<InstanceListener> listener, CommandHandler handler,
                               QObject* parent)
    : QObject(parent),
      listener_(std::move(listener)),
      handler_(std::move(handler)),
      notifier_(new QSocketNotifier(listener_->Descriptor(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, &InstanceServer::onConnection);
}

InstanceServer::~InstanceServer() = default;

void InstanceServer::onConnection() {
    // Accepts until the listener returns null, so every connection waiting at one activation is
    // taken.
    while (std::shared_ptr<InstanceConnection> connection = listener_->Accept()) {
        // The watch object owns the connection's notifier and deadline; deleting it ends both.
        auto* watch = new QObject(this);
        auto* readable =
            new QSocketNotifier(connection->Descriptor(), QSocketNotifier::Read, watch);
        // The connection lives as long as this slot's capture, i.e. as long as its watch.
        connect(readable, &QSocketNotifier::activated, watch,
                [this, connection, readable] { readCommand(connection, readable); });
        // The watch goes at kCommandDeadline whether or not a command came: a client that sent
        // half a command is dropped after 1000 ms.
        QTimer::singleShot(kCommandDeadline, watch, [watch] { watch->deleteLater(); });
    }
}

void InstanceServer::readCommand(std::shared_ptr<InstanceConnection> connection,
                                 QSocketNotifier* readable) {
    const InstanceConnection::Progress progress = connection->ReadAvailable();
    if (progress == InstanceConnection::Progress::NeedMore) {
        return;
    }
    // Disabled first so that no further activation arrives before the deferred deletion of the
    // watch; the by-value connection stays alive for the rest of this call.
    readable->setEnabled(false);
    readable->parent()->deleteLater();
    // Any outcome other than NeedMore or Complete closes the connection without an answer.
    if (progress == InstanceConnection::Progress::Complete) {
        connection->Answer(handler_(connection->Command(), connection->ActivationToken()));
    }
}

}  // namespace veltaro
