// The about box in both languages, on Qt's offscreen platform.
#include "app/about_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <fstream>

#include "app/icon_theme.h"
#include "app/qt_translations.h"
#include "platform/interface_language.h"
#include "temp_folder.h"

namespace veltaro {
namespace {

// QApplication keeps references to argc and argv, so they live at namespace scope for the whole
// run.
int argc = 1;
char name[] = "about_dlg_test";
char* argv[] = {name, nullptr};

class AboutDlgTest : public ::testing::Test {
protected:
    // Runs once for the suite. The platform variable must be set before QApplication is
    // constructed, and the application is never deleted, so it stays alive until the program ends.
    static void SetUpTestSuite() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        new QApplication(argc, argv);
    }
};

TEST_F(AboutDlgTest, CaptionsAndTextFollowTheLanguage) {
    // Each case gives a language value, the expected title and button caption, and whether the
    // version history shows. 7 is neither 4 nor 9 and is expected to get the English texts.
    const struct {
        int language;
        const char* title;
        const char* ok;
        bool history;
    } cases[] = {
        {4, "关于 Veltaro 6.0", "确定", true},
        {9, "About Veltaro 6.0", "OK", false},
        {7, "About Veltaro 6.0", "OK", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const CAboutDlg about(c.language);
        EXPECT_EQ(about.windowTitle(), QString::fromUtf8(c.title));
        // Qt::Window makes the dialog a top-level window rather than a child of another.
        EXPECT_TRUE(about.windowFlags().testFlag(Qt::Window)) << "a taskbar entry of its own";
        const QList<QPushButton*> buttons = about.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), QString::fromUtf8(c.ok));
        const QPlainTextEdit* text = about.findChild<QPlainTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->toPlainText().contains(QStringLiteral("版本历史")), c.history);
        EXPECT_TRUE(about.findChild<QLabel*>() != nullptr);
        // Every label, push button and text box must carry an accessible name, so the
        // accessibility tree can find it by name.
        for (const QWidget* control : about.findChildren<QWidget*>()) {
            if (qobject_cast<const QLabel*>(control) || qobject_cast<const QPushButton*>(control) ||
                qobject_cast<const QPlainTextEdit*>(control)) {
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << control->metaObject()->className();
            }
        }
    }
}

// Qt's own buttons speak the interface language, and switch with it.
TEST_F(AboutDlgTest, QtsOwnButtonsFollowTheInterfaceLanguage) {
    // Builds a new message box on each call, so its button texts come from whichever translation
    // is installed at that moment.
    const auto captions = [] {
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return QStringList{box.button(QMessageBox::Yes)->text(),
                           box.button(QMessageBox::No)->text(),
                           box.button(QMessageBox::Cancel)->text()};
    };
    QtTranslations translations;
    // Use returns false when the Qt translation files are missing; the test stops there rather
    // than comparing untranslated texts.
    ASSERT_TRUE(translations.Use(kLanguageChinese)) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(captions(), (QStringList{"是(&Y)", "否(&N)", "取消"}));
    EXPECT_TRUE(translations.Use(kLanguageEnglish));
    EXPECT_EQ(captions(), (QStringList{"&Yes", "&No", "Cancel"}));
}

// Qt's own tick and cross pictures stand in where a desktop's theme has none; they are not shown.
TEST_F(AboutDlgTest, DialogButtonsShowOnlyIconsTheDesktopThemeGives) {
    // QIcon's theme name and search paths are global to the application, so they are saved here
    // and restored at the end.
    const QString theme = QIcon::themeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const testing::TempFolder icons;
    // with-buttons declares one fixed 16-pixel actions folder holding only dialog-ok.png;
    // without-buttons declares no folders and so supplies no icons at all.
    const std::filesystem::path withButtons = icons.Path() / "with-buttons";
    std::filesystem::create_directories(withButtons / "16x16" / "actions");
    std::ofstream(withButtons / "index.theme")
        << "[Icon Theme]\nName=with-buttons\nDirectories=16x16/actions\n\n"
           "[16x16/actions]\nSize=16\nType=Fixed\n";
    QImage tick(16, 16, QImage::Format_ARGB32);
    tick.fill(Qt::green);
    tick.save(QString::fromStdString((withButtons / "16x16/actions/dialog-ok.png").string()));
    std::filesystem::create_directories(icons.Path() / "without-buttons");
    std::ofstream(icons.Path() / "without-buttons" / "index.theme")
        << "[Icon Theme]\nName=without-buttons\n";
    QIcon::setThemeSearchPaths({QString::fromStdString(icons.Path().string())});
    UseThemeIconsOnDialogButtonsOnly();
    const QStyle* style = QApplication::style();

    QIcon::setThemeName(QStringLiteral("without-buttons"));
    for (const QStyle::StandardPixmap button :
         {QStyle::SP_DialogOkButton, QStyle::SP_DialogCancelButton, QStyle::SP_DialogYesButton,
          QStyle::SP_DialogNoButton}) {
        // Without a themed icon the dialog buttons' standard icons come back null rather than as
        // Qt's built-in pictures.
        EXPECT_TRUE(style->standardIcon(button).isNull()) << button;
    }
    EXPECT_FALSE(style->standardIcon(QStyle::SP_MessageBoxWarning).isNull())
        << "the message boxes' own pictures stay";
    QIcon::setThemeName(QStringLiteral("with-buttons"));
    EXPECT_FALSE(style->standardIcon(QStyle::SP_DialogOkButton).isNull());
    // Cancel stays null under with-buttons, because that theme provides only dialog-ok.
    EXPECT_TRUE(style->standardIcon(QStyle::SP_DialogCancelButton).isNull());

    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(theme);
}

}  // namespace
}  // namespace veltaro
