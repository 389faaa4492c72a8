#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/library_identity.h"

namespace veltaro {

// A call into a plug-in library that was entered: which library, and which call.
struct PluginCall {
    LibraryIdentity library;
    std::string call;
};

// The crash-safe trace of the call into plug-in code that runs at the moment: a small file,
// written before the call and removed when it returns. A process that dies inside the call (a
// crash, exit(), or an exit forced while the call hung) leaves it behind, and the next start
// knows which library brought the program down. Enter and Leave belong to the UI thread; the
// time of the running call may be read from any thread.
class PluginCallMarker {
public:
    // An empty path keeps no file (nowhere to keep it): the calls are then only timed.
    explicit PluginCallMarker(std::filesystem::path file);
    ~PluginCallMarker();
    PluginCallMarker(const PluginCallMarker&) = delete;
    PluginCallMarker& operator=(const PluginCallMarker&) = delete;

    // The call a previous process entered and never left; the file is removed.
    std::optional<PluginCall> TakeLeftBehind();

    void Enter(const PluginCall& call);
    void Leave();

    // How long the outermost running call has run; nullopt when no plug-in code runs.
    std::optional<std::chrono::steady_clock::duration> RunningFor() const;

private:
    void Write();

    std::filesystem::path file_;
    // Calls nest when a plug-in's call runs an event loop (a modal window) that opens the menu.
    std::vector<PluginCall> running_;
    std::atomic<std::chrono::steady_clock::rep> enteredAt_{0};
};

// Enters a call for the scope's life.
class PluginCallScope {
public:
    PluginCallScope(PluginCallMarker& marker, const LibraryIdentity& library, std::string_view call)
        : marker_(marker) {
        marker_.Enter({library, std::string(call)});
    }
    ~PluginCallScope() { marker_.Leave(); }
    PluginCallScope(const PluginCallScope&) = delete;
    PluginCallScope& operator=(const PluginCallScope&) = delete;

private:
    PluginCallMarker& marker_;
};

}  // namespace veltaro
