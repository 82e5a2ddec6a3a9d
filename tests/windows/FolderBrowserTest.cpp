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

    const std::optional<QString> answer = BrowseForFolder(nullptr, QStringLiteral("From"));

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

    EXPECT_FALSE(BrowseForFolder(nullptr, QStringLiteral("From")));
    EXPECT_TRUE(listed.contains(letter)) << listed.join(u' ').toStdString();
}
#endif

}  // namespace
}  // namespace tavrel
