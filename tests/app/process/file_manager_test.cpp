// The file manager calls against a FileManager1 double of the test's own on a private session bus,
// and the fallbacks when no file manager is there.
#include "desktop/file_manager.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "app/process/file_properties_dlg.h"
#include "child_process.h"
#include "temp_folder.h"
#include "widget_test_support.h"

namespace veltaro {
namespace {

// The well-known name the double claims on the private bus; FileManager's calls reach the double
// only while this name is owned.
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
// The two connections get names so that TearDown can drop them by name. connectToBus with a name
// that is still open hands back the old connection, which would be tied to the previous test's
// bus.
const QString kDoubleConnection = QStringLiteral("file-manager-double");
const QString kCallerConnection = QStringLiteral("file-manager-caller");

// Takes the place of the desktop's file manager and keeps every call it gets.
class FileManagerDouble : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One string per call: the method, the URIs joined by spaces, a space, then the startup id. An
    // empty startup id leaves a trailing space, as the expected strings in the first test show.
    QStringList Calls;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Calls << QStringLiteral("ShowItems ") + uris.join(' ') + ' ' + startupId;
    }
    void ShowItemProperties(const QStringList& uris, const QString& startupId) {
        Calls << QStringLiteral("ShowItemProperties ") + uris.join(' ') + ' ' + startupId;
    }
};

// Each test gets its own temporary folder and private session bus, with one connection serving the
// double and another given to FileManager as its caller.
class FileManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::WidgetApplication(); }
    // Both connections go to the address of this test's private bus. A failed ASSERT here stops
    // the test before its body runs.
    void SetUp() override {
        const QString address = QString::fromStdString(bus.Address());
        serving = QDBusConnection::connectToBus(address, kDoubleConnection);
        caller = QDBusConnection::connectToBus(address, kCallerConnection);
        ASSERT_TRUE(serving.isConnected());
        ASSERT_TRUE(caller.isConnected());
    }
    // Without these disconnects, the next test's SetUp would get back these connections, which
    // point to a bus that no longer exists.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(kDoubleConnection);
        QDBusConnection::disconnectFromBus(kCallerConnection);
    }
    // Tests that never call Serve have no file manager on the bus. The object is exported before
    // the name is claimed, so a caller that sees the name finds the object behind it.
    void Serve() {
        ASSERT_TRUE(serving.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                           &fileManagerDouble, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serving.registerService(kService));
    }
    // Waits for the answer of the call made by `call`; true when the file manager answered.
    bool Answered(FileManager& fileManager, const std::function<void()>& call) {
        // The spy is created before the call, so a finished signal emitted during the call itself
        // is still caught.
        QSignalSpy finished(&fileManager, &FileManager::finished);
        call();
        // EXPECT instead of ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(finished.wait(5000));
        // False both when no signal came within the wait and when the signal's first argument is
        // false.
        return !finished.isEmpty() && finished.takeFirst().at(0).toBool();
    }

    // Members are built in declaration order: the folder exists before the bus that is created in
    // it. They are destroyed in reverse order.
    testing::TempFolder folder;
    testing::PrivateBus bus{folder.Path(), "session"};
    // Placeholder connections that SetUp replaces with the real ones.
    QDBusConnection serving{QStringLiteral("unset")};
    QDBusConnection caller{QStringLiteral("unset")};
    FileManagerDouble fileManagerDouble;
};

TEST_F(FileManagerTest, AsksTheFileManagerWithTheFilesEncodedUri) {
    Serve();
    FileManager fileManager(caller);
    bool fellBack = false;
    // The space and the '#' must appear as %20 and %23 in the URI the double receives.
    EXPECT_TRUE(Answered(fileManager, [&] { fileManager.ShowItem("/opt/my lib/a#b.so"); }));
    EXPECT_TRUE(Answered(fileManager, [&] {
        fileManager.ShowItemProperties("/usr/lib/libc.so.6", [&] { fellBack = true; });
    }));
    EXPECT_EQ(fileManagerDouble.Calls,
              (QStringList{"ShowItems file:///opt/my%20lib/a%23b.so ",
                           "ShowItemProperties file:///usr/lib/libc.so.6 "}));
    // The fallback runs only when the file manager does not answer.
    EXPECT_FALSE(fellBack);
}

TEST_F(FileManagerTest, WithoutAFileManagerOpensTheFolderOrFallsBack) {
    // Collects the file URLs the code opens, which the test reads back through Opened.
    testing::OpenedUrls opened({"file"});
    FileManager fileManager(caller);
    bool fellBack = false;
    // With no service on the bus, ShowItem reports false and opens the folder that holds the file.
    // That folder's URL keeps its space unencoded.
    EXPECT_FALSE(Answered(fileManager, [&] { fileManager.ShowItem("/opt/my lib/a.so"); }));
    EXPECT_EQ(opened.Opened, QStringList{"file:///opt/my lib"});
    EXPECT_FALSE(Answered(fileManager, [&] {
        // Properties have no folder fallback; the callback passed in is what runs instead.
        fileManager.ShowItemProperties("/opt/my lib/a.so", [&] { fellBack = true; });
    }));
    EXPECT_TRUE(fellBack);
    EXPECT_TRUE(fileManagerDouble.Calls.isEmpty());
}

TEST_F(FileManagerTest, TheOwnPropertiesWindowShowsTheFileAndItsUsers) {
    // Seven bytes, so the size label is expected to read "7".
    const std::string file = testing::WriteText(folder.Path() / "held.so", "1234567");
    // Two users of the file; only the second is flagged, and it is the one that gets "(has it
    // open)".
    const FilePropertiesDlg properties(QString::fromStdString(file),
                                       {{{42, 1}, "alpha", false}, {{43, 1}, "beta", true}}, 9);
    QStringList texts;
    // Every label must carry an accessible name, whatever its text.
    for (const QLabel* label : properties.findChildren<QLabel*>()) {
        texts << label->text();
        EXPECT_FALSE(label->accessibleName().isEmpty());
    }
    EXPECT_TRUE(texts.contains(QString::fromStdString(file)));
    EXPECT_TRUE(texts.contains("7"));
    const QPlainTextEdit* users = properties.findChild<QPlainTextEdit*>();
    ASSERT_NE(users, nullptr);
    // One line per user: the name, its id in parentheses, then "(has it open)" when the flag is
    // set.
    EXPECT_EQ(users->toPlainText(), "alpha (42)\nbeta (43) (has it open)");
    EXPECT_FALSE(users->accessibleName().isEmpty());
    EXPECT_EQ(properties.windowTitle(), "Properties");
}

}  // namespace
}  // namespace veltaro

#include "file_manager_test.moc"
