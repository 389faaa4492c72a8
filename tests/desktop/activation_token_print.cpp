// Prints an xdg-activation token from the session's Wayland compositor, as a panel would hand one
// to a tray item: the desktop tests have no other Wayland client to get one with.
#include <cstdio>

#include "platform/wayland_activation_token.h"

int main() {
    const std::string token = veltaro::RequestWaylandActivationToken();
    if (token.empty()) {
        std::fputs("no activation token\n", stderr);
        return 1;
    }
    std::puts(token.c_str());
    return 0;
}
