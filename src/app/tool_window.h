#pragma once

#include <QApplication>
#include <QWidget>
#include <functional>
#include <string>

namespace veltaro {

// Every tool window of the program (calendar, process manager, plan editor, about box, usage
// window, alert) is a dialog of the main window, hidden or shown: window managers keep a dialog
// above its parent (WM_TRANSIENT_FOR on X11, xdg_toplevel.set_parent on Wayland) and a tiling
// compositor floats it. A plain top-level window could open under the main window, which xfwm4
// keeps above every other window of the program.

// The main window makes itself the tool windows' parent for its lifetime (nullptr when it ends);
// `place` runs before each use, so that a hidden parent stands where its dialogs should open.
void SetToolWindowParent(QWidget* mainWindow, std::function<void()> place = {});

// The parent for a tool window: the main window, given its native window while still hidden, or
// nullptr where there is none (tests of a single window).
QWidget* ToolWindowParent();

// Shows `window` above the others with the keyboard, as far as the window manager allows.
void BringForward(QWidget& window);

// Lets the next BringForward on Wayland use `token` (from xdg-activation: a launcher's, the
// companion's), without which the compositor keeps the window where it is. Empty: nothing changes.
void AcceptActivationToken(const std::string& token);

// While a tool window is modal, the main window is disabled: whenever the main window takes the
// keyboard (shown, clicked, or focused by the compositor as it maps), the tool window is brought
// forward, so the user never faces a disabled window above the one that has the keyboard.
void KeepModalWindowsAboveMainWindow(QWidget& mainWindow);

// Brings the open window of class `Window` forward: a second command for a tool window that is
// already open opens no second one. Whether one was open.
template <typename Window>
bool BringOpenWindowForward() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget);
            window != nullptr && window->isVisible()) {
            BringForward(*window);
            return true;
        }
    }
    return false;
}

}  // namespace veltaro
