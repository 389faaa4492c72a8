#pragma once

namespace veltaro {

// Without a desktop that names an icon theme (a bare window manager), Qt looks only in hicolor,
// which holds program icons but no file or executable ones; GTK programs then use Adwaita, and so
// does this one where it is installed.
void UseGtkIconThemeWithoutADesktopOne();

// Dialog buttons (OK, Cancel, Yes, No...) carry an icon only where the desktop's icon theme has
// one for them, never Qt's own fallback pictures: desktops whose themes lack them show plain text
// buttons. Installs the application's style; call it once the application exists.
void UseThemeIconsOnDialogButtonsOnly();

}  // namespace veltaro
