#pragma once

#include <QDBusPendingCall>

namespace veltaro {

// Long enough for a service that answers at once, short enough that a stuck one doesn't freeze
// the program for long.
constexpr int kDesktopCallTimeoutMs = 5000;

// Waits for `call`'s answer (the proxy's timeout bounds the wait); true when it is no error.
inline bool Answered(QDBusPendingCall call) {
    call.waitForFinished();
    return !call.isError();
}

}  // namespace veltaro
