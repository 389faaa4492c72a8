/*
 * Draws the small tray-menu pictures in code and finds the menu's background image. MenuPicture
 * maps a bitmap number to one of five pixmaps. Each starts as a transparent square of
 * kMenuPictureSize pixels and is drawn by a painter without antialiasing. MenuBackgroundPicture
 * checks that the stored background path decodes as an image. If it doesn't, it falls back to the
 * data folder's file and writes that path back into the caller's string.
 */
#include "app/menu_pictures.h"

#include <QImage>
#include <QPainter>

#include "tray/tray_menu.h"

namespace veltaro {
namespace {

constexpr int kSize = kMenuPictureSize;

// Drawn pixel by pixel (no smoothing): at 13 pixels every pixel counts.
QPixmap Blank() {
    // Filled transparent because a new QPixmap's contents are undefined, and the pixels left
    // undrawn must show the menu behind them.
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    return picture;
}

// An alarm bell: remind plans.
QPixmap RemindPlanPicture() {
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setPen(QColor(0x80, 0x50, 0x00));
    painter.setBrush(QColor(0xf0, 0xb8, 0x20));
    // With a 1-pixel pen, a drawn rectangle spans width + 1 pixels: (3, 3, 6, 6) covers x and y
    // from 3 to 9, a 7 x 7 body.
    painter.drawRect(3, 3, 6, 6);
    painter.drawRect(2, 8, 8, 1);
    // fillRect uses no pen, so these are exactly 2 x 2: one above the body, one below it.
    painter.fillRect(5, 1, 2, 2, QColor(0x80, 0x50, 0x00));
    painter.fillRect(5, 10, 2, 2, QColor(0x80, 0x50, 0x00));
    return picture;
}

// A window with list rows: the process manager.
QPixmap ProcessManagerPicture() {
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setPen(QColor(0x10, 0x30, 0x70));
    painter.setBrush(Qt::white);
    // With the pen this spans x 0 to 12 and y 1 to 11, the full 13-pixel width.
    painter.drawRect(0, 1, 12, 10);
    painter.fillRect(1, 2, 11, 2, QColor(0x20, 0x60, 0xc0));
    // Rows 5, 7 and 9, each with a short green mark and a longer grey one.
    for (int row = 5; row <= 9; row += 2) {
        painter.fillRect(2, row, 3, 1, QColor(0x20, 0x90, 0x30));
        painter.fillRect(6, row, 5, 1, QColor(0x60, 0x60, 0x60));
    }
    return picture;
}

// A blue "i": about.
QPixmap AboutPicture() {
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setPen(QColor(0x10, 0x40, 0x90));
    painter.setBrush(QColor(0x30, 0x70, 0xd0));
    // A 12 x 12 bounding rectangle outlined by the pen fills the whole 13-pixel square.
    painter.drawEllipse(0, 0, 12, 12);
    painter.fillRect(6, 3, 1, 1, Qt::white);
    painter.fillRect(6, 5, 1, 5, Qt::white);
    painter.fillRect(5, 5, 1, 1, Qt::white);
    painter.fillRect(5, 9, 3, 1, Qt::white);
    return picture;
}

// Red with a yellow star: Chinese.
QPixmap ChinesePicture() {
    QPixmap picture = Blank();
    QPainter painter(&picture);
    // A 13 x 9 band on rows 2 to 10, leaving two transparent rows above and two below.
    painter.fillRect(0, 2, 13, 9, QColor(0xde, 0x29, 0x10));
    const QColor star(0xff, 0xde, 0x00);
    painter.fillRect(3, 3, 1, 5, star);
    painter.fillRect(1, 5, 5, 1, star);
    painter.fillRect(2, 4, 3, 3, star);
    // Four single pixels in an arc to the right of the large star.
    for (const QPoint small : {QPoint(7, 3), QPoint(8, 5), QPoint(8, 7), QPoint(7, 9)}) {
        painter.fillRect(QRect(small, QSize(1, 1)), star);
    }
    return picture;
}

// Blue and white stripes with a bold "E": English.
QPixmap EnglishPicture() {
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.fillRect(0, 2, 13, 9, QColor(0x1c, 0x3f, 0x94));
    const QColor white(Qt::white);
    painter.fillRect(4, 3, 5, 1, white);
    painter.fillRect(4, 3, 2, 7, white);
    painter.fillRect(4, 6, 4, 1, white);
    painter.fillRect(4, 9, 5, 1, white);
    return picture;
}

}  // namespace

QPixmap MenuPicture(int bitmap) {
    switch (bitmap) {
        case kBitmapRemindPlan:
            return RemindPlanPicture();
        case kBitmapProcessManager:
            return ProcessManagerPicture();
        case kBitmapAbout:
            return AboutPicture();
        case kBitmapChinese:
            return ChinesePicture();
        case kBitmapEnglish:
            return EnglishPicture();
        default:
            // kBitmapNone and unknown numbers give a null pixmap.
            return {};
    }
}

namespace {

// An empty name is never opened: Qt would warn that no file name was given.
bool ReadablePicture(const std::string& path) {
    // Loads and decodes the whole file, so a path that exists but is not an image counts as
    // unreadable.
    return !path.empty() && !QImage(QString::fromStdString(path)).isNull();
}

}  // namespace

QString MenuBackgroundPicture(std::string& backgroundPath,
                              const std::filesystem::path& dataFolder) {
    if (ReadablePicture(backgroundPath)) {
        return QString::fromStdString(backgroundPath);
    }
    // Overwritten before the check, so the caller's path becomes the data-folder file even when
    // that file can't be read either.
    backgroundPath = (dataFolder / "Background.bmp").string();
    return ReadablePicture(backgroundPath) ? QString::fromStdString(backgroundPath) : QString();
}

}  // namespace veltaro
