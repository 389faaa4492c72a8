#include "app/tool_window.h"

#include <QWindow>

namespace veltaro {
namespace {

// UI thread only.
struct ToolWindowOwner {
    QWidget* window = nullptr;
    std::function<void()> place;
};

ToolWindowOwner& Owner() {
    static ToolWindowOwner owner;
    return owner;
}

}  // namespace

void SetToolWindowParent(QWidget* mainWindow, std::function<void()> place) {
    Owner() = {mainWindow, mainWindow != nullptr ? std::move(place) : nullptr};
}

QWidget* ToolWindowParent() {
    const ToolWindowOwner& owner = Owner();
    if (owner.window == nullptr) {
        return nullptr;
    }
    // Without a native window of its own, a hidden parent would give its dialogs none to be
    // transient for.
    owner.window->winId();
    if (owner.place) {
        owner.place();
    }
    return owner.window;
}

void KeepModalWindowsAboveMainWindow(QWidget& mainWindow) {
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &mainWindow,
                     [&mainWindow](QWindow* focused) {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (focused != nullptr && focused == mainWindow.windowHandle() &&
                             modal != nullptr && modal != &mainWindow) {
                             BringForward(*modal);
                         }
                     });
}

void AcceptActivationToken(const std::string& token) {
    // Qt's Wayland shell takes the token from XDG_ACTIVATION_TOKEN at the next activation request
    // and clears it there (as its tray item does with a tray's ProvideXdgActivationToken): the
    // only route to xdg_activation_v1.activate without Qt's private API. Elsewhere it is unused.
    if (!token.empty()) {
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
    }
}

void BringForward(QWidget& window) {
    if (window.isMinimized()) {
        window.showNormal();
    }
    window.raise();
    window.activateWindow();
}

}  // namespace veltaro
