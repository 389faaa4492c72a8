#include "app/tool_window.h"

#include "app/durmet_dlg.h"

namespace veltaro {

QWidget* ToolWindowParent() {
    if (MainWindowPtr == nullptr) {
        return nullptr;
    }
    // Without a native window of its own, a hidden parent would give its dialogs none to be
    // transient for.
    MainWindowPtr->winId();
    return MainWindowPtr;
}

void BringForward(QWidget& window) {
    if (window.isMinimized()) {
        window.showNormal();
    }
    window.raise();
    window.activateWindow();
}

}  // namespace veltaro
