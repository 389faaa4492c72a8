/*
 * Tells the graphical session type from three environment variables, with either Wayland sign
 * taking precedence over DISPLAY. A null pointer from getenv and an empty string both count as
 * unset.
 */
#include "platform/display_session.h"

#include <cstdlib>
#include <string_view>

namespace veltaro {
namespace {

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

DisplaySession DisplaySessionOf(const char* sessionType, const char* waylandDisplay,
                                const char* display) {
    if ((IsSet(sessionType) && std::string_view(sessionType) == "wayland") ||
        IsSet(waylandDisplay)) {
        return DisplaySession::Wayland;
    }
    return IsSet(display) ? DisplaySession::X11 : DisplaySession::None;
}

DisplaySession CurrentDisplaySession() {
    return DisplaySessionOf(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"),
                            std::getenv("DISPLAY"));
}

}  // namespace veltaro
