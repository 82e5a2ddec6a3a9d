#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "CountedMovers.h"
#include "DesktopNotice.h"
#include "Program.h"
#include "SettingsFolder.h"
#include "ShownText.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

constexpr int WaitMs = 20000;
const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString ServicePath = QStringLiteral("/org/freedesktop/Notifications");

// Stands in for the desktop's notification service on the test's own session bus, and
// keeps what it was asked to show; a notice that replaces another keeps its number.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    struct Notice {
        QString application;
        uint replaces;
        QString summary, body;
        QStringList actions;
    };
    std::vector<Notice> notices;

  public slots:
    uint Notify(const QString& application, uint replaces, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int) {
        notices.push_back({application, replaces, summary, body, actions});
        return replaces != 0 ? replaces : static_cast<uint>(notices.size());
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
    void TearDown() override {
        QDBusConnection bus(ConnectionName);
        bus.unregisterObject(ServicePath);
        bus.unregisterService(ServiceName);
        QDBusConnection::disconnectFromBus(ConnectionName);
    }
    // Offers the stand-in service on a connection of its own.
    bool Offer() {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName);
        return bus.registerService(ServiceName) &&
               bus.registerObject(ServicePath, &service_, QDBusConnection::ExportAllSlots);
    }
    // The service tells that the user took the action of notice `id`.
    void InvokeAction(uint id) {
        QDBusMessage signal =
            QDBusMessage::createSignal(ServicePath, ServiceName, QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        QDBusConnection(ConnectionName).send(signal);
    }

    static inline const QString ConnectionName = QStringLiteral("notification service");
    NotificationService service_;
};

// A notice shown while no service runs is lost, without holding anything up; once one
// runs, the next notice arrives as a notice of its own.
TEST_F(DesktopNoticeTest, ANoticeWithoutAServiceIsLostAndTheNextArrives) {
    DesktopNotice notice(nullptr);
    notice.Show("Tavrel", "nobody listens", "Open History");
    // A call on the same connection, answered after the bus has dealt with the notice.
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(ServiceName));
    ASSERT_TRUE(Offer());

    notice.Show("Tavrel", "somebody listens", "Open History");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !service_.notices.empty(); }, WaitMs));
    ASSERT_EQ(service_.notices.size(), 1u);
    EXPECT_EQ(service_.notices[0].body, "somebody listens");
    EXPECT_EQ(service_.notices[0].replaces, 0u);
}

// A pass with new problems shows one notice saying what kind they are; the same problems
// at the next pass show none; the next new one replaces the notice, and its action opens
// History.
TEST_F(DesktopNoticeTest, OneNoticePerPassWithNewProblemsSaysWhatKind) {
    ASSERT_TRUE(Offer());
    testing::TemporaryFolder folder;
    testing::CurrentDirectoryScope inFolder(folder.path());
    fs::create_directory(folder / "from");
    fs::create_directory(folder / "to");
    for (const char* name : {"a.txt", "b.txt"}) {
        testing::WriteFile(folder / "from" / name, "new");
        testing::WriteFile(folder / "to" / name, "old");
    }
    testing::WriteFile(folder / ConfigFileName,
                       "[Interval]\nHour=01\n[Task1]\nFileType=*.txt\nFrom=" +
                           (folder / "from").string() + "\nTo=" + (folder / "to").string() +
                           "\n[Task3]\nFileType=*\nFrom=" + (folder / "missing").string() +
                           "\nTo=" + (folder / "to").string() + "\n");
    testing::CountedMovers movers;
    ProgramOptions options;
    options.start = movers.Starter();
    Program program(std::move(options));
    program.Show();
    QApplication::processEvents();

    program.FrmMain.Table().RunMovePass();
    ASSERT_TRUE(movers.WaitUntilEnded(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service_.notices.empty(); }, WaitMs));
    const NotificationService::Notice first = service_.notices[0];
    EXPECT_EQ(first.application, "Tavrel");
    EXPECT_EQ(first.summary, "Tavrel");
    EXPECT_EQ(first.replaces, 0u);
    // One line for each kind, in the order the movers ended.
    QStringList lines = first.body.split('\n');
    lines.sort();
    EXPECT_EQ(lines.join('|').toStdString(),
              "2 files kept: a file of this name is already in the target folder|"
              "task 3: the source folder does not exist");
    EXPECT_EQ(first.actions.join('|').toStdString(), "default|Open History");

    program.FrmMain.Table().RunMovePass();
    ASSERT_TRUE(movers.WaitUntilEnded(4));
    EXPECT_EQ(testing::Shown(program.FrmMain.findChild<QAction*>("History")->text()),
              "History (3)");

    testing::WriteFile(folder / "from" / "c.txt", "new");
    testing::WriteFile(folder / "to" / "c.txt", "old");
    program.FrmMain.Table().RunMovePass();
    ASSERT_TRUE(movers.WaitUntilEnded(6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service_.notices.size() > 1; }, WaitMs));
    ASSERT_EQ(service_.notices.size(), 2u);
    EXPECT_EQ(service_.notices[1].replaces, 1u);
    EXPECT_EQ(service_.notices[1].body.toStdString(),
              "c.txt kept: a file of this name is already in the target folder");

    InvokeAction(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.FrmHistory().isVisible(); }, WaitMs));
}

}  // namespace
}  // namespace tavrel

#include "DesktopNoticeTest.moc"
