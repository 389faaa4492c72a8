// The tray menu's background picture: the stored one, else the one beside the data, and never an
// attempt to open a file without a name.
#include <gtest/gtest.h>

#include <QImage>

#include "app/menu_pictures.h"
#include "temp_folder.h"
#include "widget_test_support.h"

namespace veltaro {
namespace {

// Global because a Qt message handler is a plain function with no user data.
QStringList warnings;

// Keeps every message of any type, so a debug or info line also fails the test.
void KeepWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    warnings << message;
}

TEST(MenuBackgroundPicture, TakesTheStoredPictureElseTheOneBesideTheDataWithoutWarnings) {
    testing::WidgetApplication();
    const testing::TempFolder folder;
    const std::string stored = folder.File("menu.bmp");
    const std::string beside = folder.File("Background.bmp");
    const std::string gone = folder.File("gone.bmp");
    // backgroundPath is passed in and may be rewritten. E.g. {gone, false}: the stored file is
    // missing and none lies beside the data, so nothing is shown, yet the path kept becomes the
    // one beside the data.
    const struct {
        std::string backgroundPath;
        bool besidePresent;
        std::string shown;  // empty: no picture
        std::string kept;
    } cases[] = {
        {stored, true, stored, stored}, {gone, true, beside, beside}, {"", true, beside, beside},
        {"", false, "", beside},        {gone, false, "", beside},
    };
    // Written once; cases that need the picture beside the data copy it there.
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(stored), "BMP");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backgroundPath + (c.besidePresent ? " with" : " without"));
        // remove returns false without throwing when the file is absent, so every case starts
        // without it.
        std::filesystem::remove(beside);
        if (c.besidePresent) {
            std::filesystem::copy_file(stored, beside);
        }
        std::string backgroundPath = c.backgroundPath;
        warnings.clear();
        // Installed only around the call and restored after, so gtest's own output is not
        // captured.
        const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
        const QString shown = MenuBackgroundPicture(backgroundPath, folder.Path());
        qInstallMessageHandler(previous);
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_EQ(backgroundPath, c.kept);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }
}

}  // namespace
}  // namespace veltaro
