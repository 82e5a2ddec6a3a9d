#include <QDBusConnection>
#include <QObject>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "DesktopNotice.h"
#include "Program.h"
#include "SettingsFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// Stands in for the desktop's notification service on the test's own session bus, and
// keeps what it was asked to show.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    struct Notice {
        QString application, summary, body;
    };
    std::vector<Notice> notices;

  public slots:
    uint Notify(const QString& application, uint, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        notices.push_back({application, summary, body});
        return static_cast<uint>(notices.size());
    }
};

// Runs on a private session bus (dbus-run-session), which the test owns.
class DesktopNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no session bus: run under dbus-run-session";
        }
    }
    // Offers the stand-in service on a connection of its own.
    bool Offer() {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notification service");
        return bus.registerService("org.freedesktop.Notifications") &&
               bus.registerObject("/org/freedesktop/Notifications", &service_,
                                  QDBusConnection::ExportAllSlots);
    }

    NotificationService service_;
};

TEST_F(DesktopNoticeTest, NothingHappensWithoutAService) {
    ShowDesktopNotice("Tavrel", "nobody listens");
    QTest::qWait(200);
    EXPECT_TRUE(service_.notices.empty());
}

// A pass that leaves a file behind shows one notice; the next pass, leaving the same
// file behind, shows none.
TEST_F(DesktopNoticeTest, APassThatLeavesAFileBehindShowsOneNotice) {
    ASSERT_TRUE(Offer());
    testing::TemporaryFolder folder;
    testing::CurrentDirectoryScope inFolder(folder.path());
    fs::create_directory(folder / "from");
    fs::create_directory(folder / "to");
    testing::WriteFile(folder / "from" / "clip.mp4", "new");
    testing::WriteFile(folder / "to" / "clip.mp4", "old");
    testing::WriteFile(folder / ConfigFileName, "[Interval]\nHour=01\n[Task1]\nFileType=*\nFrom=" +
                                                    (folder / "from").string() +
                                                    "\nTo=" + (folder / "to").string() + "\n");
    Program program;
    program.Show();
    QApplication::processEvents();

    program.FrmMain.Table().RunMovePass();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service_.notices.empty(); }, 20000));
    program.FrmMain.Table().RunMovePass();
    QTest::qWait(1000);

    ASSERT_EQ(service_.notices.size(), 1u);
    EXPECT_EQ(service_.notices[0].application, "Tavrel");
    EXPECT_EQ(service_.notices[0].summary, "Tavrel");
    EXPECT_TRUE(service_.notices[0].body.endsWith(" 1")) << service_.notices[0].body.toStdString();
}

}  // namespace
}  // namespace tavrel

#include "DesktopNoticeTest.moc"
