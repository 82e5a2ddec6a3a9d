#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#include "FolderBrowser.h"
#include "TemporaryFolder.h"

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

}  // namespace
}  // namespace tavrel
