#include "FolderBrowser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tavrel {

namespace {

// The folder to open in: `shown` or the nearest folder above it that exists; a relative
// folder is taken from the settings folder, as the mover takes it.
QString FolderToOpen(const QString& shown) {
    if (shown.trimmed().isEmpty()) {
        return QDir::homePath();
    }
    QString folder =
        QDir::cleanPath(QDir::current().absoluteFilePath(QDir::fromNativeSeparators(shown)));
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).path();
        if (above == folder) {
            return QDir::homePath();
        }
        folder = above;
    }
    return folder;
}

}  // namespace

std::optional<QString> BrowseForFolder(QWidget* parent, const QString& title,
                                       const QString& shown) {
    // Qt's own dialog rather than the desktop's, the same on every desktop.
    QFileDialog dialog(parent, title, FolderToOpen(shown));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Qt names files with slashes everywhere; a Windows user types and reads C:\work\in,
    // and the settings file keeps the folder as shown.
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

}  // namespace tavrel
