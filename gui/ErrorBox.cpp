#include "ErrorBox.h"

#include <QMessageBox>
#include <QTimer>

namespace tavrel {

void ShowErrorBox(const QString& text) {
    // Shown during start-up, before any window of the program exists to own it.
    QMessageBox::critical(nullptr, QStringLiteral("Tavrel"), text, QMessageBox::Ok);
}

void ShowWarningBox(QWidget* owner, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrel"), text,
                                QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QTimer::singleShot(0, box, &QWidget::show);
}

}  // namespace tavrel
