#include "FolderBrowser.h"

#include <QDir>
#include <QFileDialog>

namespace tavrel {

std::optional<QString> BrowseForFolder(QWidget* parent, const QString& title) {
    // Qt's own dialog rather than the desktop's: the desktop pickers always offer a button
    // for making a new folder. ReadOnly disables Qt's button and its menu entry; the button
    // is also hidden, as a disabled button only puzzles.
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog |
                      QFileDialog::ReadOnly);
    if (QWidget* newFolder = dialog.findChild<QWidget*>(QStringLiteral("newFolderButton"))) {
        newFolder->hide();
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Qt names files with slashes everywhere; a Windows user types and reads C:\work\in,
    // and the settings file keeps the folder as shown.
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

}  // namespace tavrel
