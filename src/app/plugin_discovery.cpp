/*
 * Runs the plug-in search on a worker thread and hands each accepted file to the UI thread through
 * queued calls, coordinated by one mutex and one condition variable. HandOver posts the load and
 * blocks the worker until the UI thread clears waiting_ or Stop sets stopping_; Stop then joins
 * the worker. When no thread can be started, Start does the whole search and every load at once
 * instead.
 */
#include "app/plugin_discovery.h"

#include <QMetaObject>
#include <system_error>

#include "platform/problem_report.h"
#include "plugins/plugin_folders.h"
#include "plugins/shared_library_plugin.h"

namespace veltaro {

PluginDiscovery::PluginDiscovery(std::vector<std::filesystem::path> folders, Load load,
                                 QObject* parent)
    : QObject(parent), folders_(std::move(folders)), load_(std::move(load)) {}

PluginDiscovery::~PluginDiscovery() {
    // Joins the worker before the members are destroyed, since the thread uses this object.
    Stop();
}

void PluginDiscovery::Start() {
    try {
        thread_ = std::thread([this] { Search(); });
    } catch (const std::system_error&) {
        // No thread to be had: the search runs here, on the UI thread, all at once.
        for (const std::filesystem::path& file : TrustedFiles()) {
            load_(file);
        }
        // Queued, so searchEnded is emitted from the event loop after Start returns, not inside
        // it.
        QMetaObject::invokeMethod(this, &PluginDiscovery::searchEnded, Qt::QueuedConnection);
    }
}

std::vector<std::filesystem::path> PluginDiscovery::TrustedFiles() const {
    std::vector<std::filesystem::path> trusted;
    for (const std::filesystem::path& file : ListPluginFiles(folders_)) {
        // An empty refusal means the file passed the checks.
        if (const std::string refusal = RefusalOfPluginFile(file); refusal.empty()) {
            trusted.push_back(file);
        } else {
            ReportProblemOnce("plugin:" + file.string(),
                              "plug-in " + file.string() + " not loaded: " + refusal);
        }
    }
    return trusted;
}

void PluginDiscovery::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Notifies after releasing the lock; this wakes a worker blocked in HandOver so that it sees
    // stopping_.
    handled_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PluginDiscovery::Search() {
    for (const std::filesystem::path& file : TrustedFiles()) {
        if (!HandOver(file)) {
            // When stopped, searchEnded is not emitted.
            return;
        }
    }
    QMetaObject::invokeMethod(this, &PluginDiscovery::searchEnded, Qt::QueuedConnection);
}

bool PluginDiscovery::HandOver(const std::filesystem::path& file) {
    std::unique_lock lock(mutex_);
    if (stopping_) {
        return false;
    }
    waiting_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, file] {
            {
                const std::lock_guard running(mutex_);
                // A load queued before Stop is skipped once stopping_ is set.
                if (stopping_) {
                    return;
                }
            }
            // Runs without the lock, so a slow load does not hold up Stop.
            load_(file);
            {
                const std::lock_guard done(mutex_);
                waiting_ = false;
            }
            handled_.notify_all();
        },
        Qt::QueuedConnection);
    // The predicate covers spurious wake-ups, and because waiting_ is set under the lock before
    // posting, the UI thread's reset can't be missed.
    handled_.wait(lock, [this] { return !waiting_ || stopping_; });
    return !stopping_;
}

}  // namespace veltaro
