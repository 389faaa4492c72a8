#pragma once

#include <string>

namespace veltaro {

// An xdg-activation token from the Wayland compositor of this session ($WAYLAND_DISPLAY), asked
// for as a client without a surface: a compositor may grant it or not (one that wants proof of
// recent input refuses it). Empty outside Wayland, without xdg_activation_v1, or when refused.
std::string RequestWaylandActivationToken();

}  // namespace veltaro
