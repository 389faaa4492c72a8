/*
 * Asks the Wayland compositor for an xdg-activation token without any surface. The first roundtrip
 * delivers the registry globals, where OnGlobal binds xdg_activation_v1; the token request is then
 * committed and up to kRounds more roundtrips wait for its `done`. The Globals and the token
 * string given to the listeners live on the stack of RequestWaylandActivationToken, and every
 * proxy is destroyed before the display is disconnected.
 */
#include "platform/wayland_activation_token.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "xdg-activation-v1-client-protocol.h"

namespace veltaro {
namespace {

struct Globals {
    xdg_activation_v1* activation = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/) {
    // Bound at version 1, whatever version the compositor announces.
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        static_cast<Globals*>(data)->activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
}

// A removed global is ignored: the registry lives only for this one call.
void OnGlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

// The text is copied into the string at once.
void OnTokenDone(void* data, xdg_activation_token_v1* /*token*/, const char* text) {
    *static_cast<std::string*>(data) = text;
}

constexpr xdg_activation_token_v1_listener kTokenListener{OnTokenDone};

constexpr int kRounds = 3;

struct DisplayClose {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

}  // namespace

std::string RequestWaylandActivationToken() {
    // Without WAYLAND_DISPLAY libwayland would try "wayland-0", which may be another session's.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') {
        return {};
    }
    // nullptr lets libwayland connect to $WAYLAND_DISPLAY, which is known to be set; DisplayClose
    // disconnects on every return.
    const std::unique_ptr<wl_display, DisplayClose> display(wl_display_connect(nullptr));
    if (!display) {
        return {};
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    std::string token;
    if (wl_display_roundtrip(display.get()) >= 0 && globals.activation != nullptr) {
        xdg_activation_token_v1* request =
            xdg_activation_v1_get_activation_token(globals.activation);
        xdg_activation_token_v1_add_listener(request, &kTokenListener, &token);
        xdg_activation_token_v1_set_app_id(request, "veltaro");
        xdg_activation_token_v1_commit(request);
        // The compositor answers `done` to the commit, at the latest by the next roundtrips; a
        // refusal may come as an error, or as no answer.
        for (int round = 0; round < kRounds && token.empty(); ++round) {
            // A failed roundtrip means the connection broke, as after a protocol error from a
            // refusal; waiting longer would not help.
            if (wl_display_roundtrip(display.get()) < 0) {
                break;
            }
        }
        // Destroyed before the display, which the unique_ptr disconnects only after the return
        // value is made.
        xdg_activation_token_v1_destroy(request);
        xdg_activation_v1_destroy(globals.activation);
    }
    wl_registry_destroy(registry);
    return token;
}

}  // namespace veltaro
