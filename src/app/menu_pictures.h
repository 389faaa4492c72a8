#pragma once

#include <QPixmap>
#include <QString>
#include <filesystem>
#include <string>

namespace veltaro {

// The 13 x 13 picture of a tray menu item, by its bitmap number (tray/tray_menu.h); a null pixmap
// for kBitmapNone or an unknown number.
QPixmap MenuPicture(int bitmap);

// The picture behind the tray menu: `backgroundPath` when it can be read, else the one in
// `dataFolder`, which then becomes `backgroundPath` (kept, and saved at exit); empty when neither
// can be read.
QString MenuBackgroundPicture(std::string& backgroundPath, const std::filesystem::path& dataFolder);

}  // namespace veltaro
