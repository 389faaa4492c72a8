#pragma once

namespace veltaro {

enum class DisplaySession { None, X11, Wayland };

// What kind of graphical session the program runs in, from the variables a session manager and
// the compositor set: Wayland when `XDG_SESSION_TYPE` says so or `WAYLAND_DISPLAY` is set (an
// X11 call there would start Xwayland for nothing), else X11 when `DISPLAY` is set. Empty values
// count as unset.
DisplaySession DisplaySessionOf(const char* sessionType, const char* waylandDisplay,
                                const char* display);
DisplaySession CurrentDisplaySession();

}  // namespace veltaro
