/*
 * Freezes a dialog at the size it has when called, so its layout must be set up before.
 */
#include "DialogFrame.h"

#include <QDialog>

namespace tavrel {

void FixDialogFrame(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(dialog.size());
}

}  // namespace tavrel
