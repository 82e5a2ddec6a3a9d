#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#include "FolderBrowser.h"
#include "TemporaryFolder.h"

#ifdef _WIN32
#include "MappedDrive.h"
#endif

namespace tavrel {
namespace {

// The chosen folder is given as the system writes folders: C:\work\in on Windows, where
// Qt's own form C:/work/in would stand in the settings file and the task table.
TEST(FolderBrowser, GivesTheChosenFolderInTheSystemsOwnForm) {
    testing::TemporaryFolder folder;
    const QString chosen = QString::fromStdWString((folder / "in").wstring());
    QDir().mkpath(chosen);
    QTimer::singleShot(0, [&chosen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
                dialog->setDirectory(chosen);
                static_cast<QDialog*>(dialog)->accept();  // as the Choose button does
            }
        }
    });

    const std::optional<QString> answer =
        BrowseForFolder(nullptr, QStringLiteral("From"), QString());

    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QDir::toNativeSeparators(QDir(chosen).absolutePath()));
    EXPECT_EQ(QDir(*answer).canonicalPath(), QDir(chosen).canonicalPath());
#ifdef _WIN32
    EXPECT_FALSE(answer->contains(QLatin1Char('/'))) << answer->toStdString();
#endif
}

#ifdef _WIN32
// At its top the browser lists the drives, those the user mapped (a share as Z:, a folder
// with "subst") among them, as the program sees them running with the user's own rights.
TEST(FolderBrowser, ListsTheDrivesTheUserMapped) {
    testing::MappedDrive drive(L"TAVREL_TEST_MAPPED_DRIVE");
    if (!drive.usable()) {
        GTEST_SKIP() << "no drive could be mapped: name one in TAVREL_TEST_MAPPED_DRIVE (the "
                        "Windows suite maps one under Wine)";
    }
    const QString letter = QString::fromStdWString(drive.root().wstring()).left(2).toUpper();
    QStringList listed;
    QTimer::singleShot(0, [&listed, &letter] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (dialog == nullptr || !dialog->isVisible()) {
                continue;
            }
            dialog->setDirectory(QString());  // the top, where the drives are
            const auto* model = dialog->findChild<QFileSystemModel*>();
            // The model lists in the background: a bound, not a wait.
            QDeadlineTimer deadline(30000);
            while (model != nullptr && !listed.contains(letter) && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                listed.clear();
                for (int row = 0; row < model->rowCount(); ++row) {
                    listed << model->filePath(model->index(row, 0)).left(2).toUpper();
                }
            }
            dialog->reject();
        }
    });

    EXPECT_FALSE(BrowseForFolder(nullptr, QStringLiteral("From"), QString()));
    EXPECT_TRUE(listed.contains(letter)) << listed.join(u' ').toStdString();
}
#endif

// Answers the open browser with what it shows: the folder it opened in, and whether it
// offers to make a new folder there.
struct Opened {
    QString folder;
    bool offersNewFolder = false;
};
Opened OpenAndCancel(const QString& shown) {
    Opened opened;
    QTimer::singleShot(0, [&opened] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
                opened.folder = dialog->directory().absolutePath();
                const auto* newFolder = dialog->findChild<QWidget*>("newFolderButton");
                opened.offersNewFolder =
                    newFolder != nullptr && newFolder->isVisible() && newFolder->isEnabled();
                dialog->reject();
            }
        }
    });
    EXPECT_FALSE(BrowseForFolder(nullptr, QStringLiteral("To"), shown));
    return opened;
}

// The browser opens where the box points: the folder typed there, or the nearest folder
// above it that exists (a target still to be made), or the home folder for an empty box;
// and it offers to make the new folder there.
TEST(FolderBrowser, OpensWhereTheBoxPointsAndMakesNewFolders) {
    testing::TemporaryFolder folder;
    QDir().mkpath(QString::fromStdString((folder / "NAS" / "Camera").string()));
    const QString camera =
        QDir(QString::fromStdString((folder / "NAS" / "Camera").string())).absolutePath();
    const struct {
        QString shown;
        QString opened;
    } cases[] = {
        {QDir::toNativeSeparators(camera), camera},
        {QDir::toNativeSeparators(camera + "/2026/June"), camera},
        {QString(), QDir::homePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const Opened opened = OpenAndCancel(c.shown);
        EXPECT_EQ(QDir(opened.folder).canonicalPath(), QDir(c.opened).canonicalPath());
        EXPECT_TRUE(opened.offersNewFolder);
    }
}

}  // namespace
}  // namespace tavrel
