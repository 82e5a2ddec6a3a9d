/*
 * Asks a two-button question in a modal box, waiting in exec() until it is answered.
 */
#include "Question.h"

#include <QMessageBox>
#include <QPushButton>

namespace tavrel {

bool AskUser(QWidget& parent, const QString& question, const QString& yes, const QString& no) {
    QMessageBox box(QMessageBox::Question, parent.window()->windowTitle(), question,
                    QMessageBox::NoButton, &parent);
    QPushButton* const yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* const noButton = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    box.exec();
    // Compares the button itself, so any way out other than `yes` gives false.
    return box.clickedButton() == yesButton;
}

}  // namespace tavrel
