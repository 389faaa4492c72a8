/*
 * Adjusts Qt's icon lookup at start-up. One function picks Adwaita when no desktop theme is named.
 * The other installs a proxy style that gives dialog buttons icons from the theme alone. The proxy
 * maps each dialog-button pixmap to a freedesktop icon name through a fixed table and leaves every
 * other standard icon to the style it wraps.
 */
#include "app/icon_theme.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QProxyStyle>

namespace veltaro {
namespace {

// The freedesktop names of the dialog buttons' icons.
struct ButtonIcon {
    QStyle::StandardPixmap button;
    const char* name;
};
// Yes and No reuse the OK and Cancel names, so they look the same as those buttons.
constexpr ButtonIcon kButtonIcons[] = {
    {QStyle::SP_DialogOkButton, "dialog-ok"},
    {QStyle::SP_DialogCancelButton, "dialog-cancel"},
    {QStyle::SP_DialogYesButton, "dialog-ok"},
    {QStyle::SP_DialogNoButton, "dialog-cancel"},
    {QStyle::SP_DialogApplyButton, "dialog-ok-apply"},
    {QStyle::SP_DialogCloseButton, "window-close"},
    {QStyle::SP_DialogHelpButton, "help-contents"},
    {QStyle::SP_DialogOpenButton, "document-open"},
    {QStyle::SP_DialogSaveButton, "document-save"},
    {QStyle::SP_DialogResetButton, "document-revert"},
    {QStyle::SP_DialogDiscardButton, "edit-delete"},
};

class ThemeButtonIconsStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option,
                       const QWidget* widget) const override {
        for (const ButtonIcon& icon : kButtonIcons) {
            if (icon.button == pixmap) {
                // QIcon::fromTheme gives a null icon when the theme lacks the name, so the button
                // then gets no picture rather than the wrapped style's one.
                return QIcon::fromTheme(QLatin1String(icon.name));
            }
        }
        // Pixmaps missing from the table keep the wrapped style's icon.
        return QProxyStyle::standardIcon(pixmap, option, widget);
    }
};

}  // namespace

void UseGtkIconThemeWithoutADesktopOne() {
    const QString gtkDefault = QStringLiteral("Adwaita");
    const QString theme = QIcon::themeName();
    // A named theme other than hicolor came from the desktop or the user and is kept.
    if (!theme.isEmpty() && theme != QLatin1String("hicolor")) {
        return;
    }
    // The first search folder that holds Adwaita's index.theme wins; when none does, the theme
    // name stays as it was.
    for (const QString& folder : QIcon::themeSearchPaths()) {
        if (QDir(folder).exists(gtkDefault + QStringLiteral("/index.theme"))) {
            QIcon::setThemeName(gtkDefault);
            return;
        }
    }
}

// The proxy is built from the current style's name, so it wraps a fresh instance of that same
// style; QApplication takes ownership of the new style.
void UseThemeIconsOnDialogButtonsOnly() {
    // Over the style the desktop or the user chose.
    QApplication::setStyle(new ThemeButtonIconsStyle(QApplication::style()->name()));
}

}  // namespace veltaro
