#include "HomePage.h"

#include <QString>
#include <QUrl>

#include "ProgramFolder.h"

namespace tavrel {

std::string HomePageAddress() {
    const std::filesystem::path guide = ProgramFolder() / "guide.html";
    // QUrl escapes spaces and other characters a folder name may hold, so the address
    // names exactly this file whatever the program's folder is called.
    return QUrl::fromLocalFile(QString::fromStdString(guide.string())).toString().toStdString();
}

}  // namespace tavrel
