/*
 * Asks the desktop's file manager over D-Bus to show a file, or its properties, without blocking.
 * Each call goes through Watch, which waits for the answer in the event loop. Watch runs the
 * caller's fallback only on an error answer and then emits finished either way. ShowItem's
 * fallback opens the file's containing folder through QDesktopServices.
 */
#include "desktop/file_manager.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace veltaro {
namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObject = QStringLiteral("/org/freedesktop/FileManager1");
// Long enough for a file manager to start on demand.
constexpr int kCallTimeoutMs = 10000;

// A one-element list holding the path as a fully encoded file URL, the form the service's methods
// take.
QStringList UrisOf(const QString& path) {
    return {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)};
}

}  // namespace

// absolutePath is the directory that holds the file, so a path to a file gives its folder's URL.
QString FolderUrlOf(const QString& path) {
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString(QUrl::FullyEncoded);
}

FileManager::FileManager(QDBusConnection bus, QObject* parent)
    : QObject(parent), service_(kService, kObject, bus) {
    service_.setTimeout(kCallTimeoutMs);
}

void FileManager::ShowItem(const QString& path) {
    Watch(service_.ShowItems(UrisOf(path), QString()),
          [path] { QDesktopServices::openUrl(QUrl(FolderUrlOf(path))); });
}

void FileManager::ShowItemProperties(const QString& path, std::function<void()> otherwise) {
    Watch(service_.ShowItemProperties(UrisOf(path), QString()), std::move(otherwise));
}

void FileManager::Watch(const QDBusPendingCall& call, std::function<void()> otherwise) {
    // The watcher is parented to this object, and the lambda schedules it for deletion once the
    // answer has come.
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, otherwise = std::move(otherwise)](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                const bool answered = !answer->isError();
                if (!answered && otherwise) {
                    otherwise();
                }
                emit finished(answered);
            });
}

}  // namespace veltaro
