#include "ErrorBox.h"

#include <QMessageBox>

namespace tavrel {

void ShowErrorBox(const QString& text) {
    // Shown during start-up, before any window of the program exists to own it.
    QMessageBox::critical(nullptr, QStringLiteral("Tavrel"), text, QMessageBox::Ok);
}

}  // namespace tavrel
