#pragma once

class QDialog;

namespace tavrel {

// The frame the program's dialogs share: the size of the window description, fixed, and a
// title bar that offers only the close box.
void FixDialogFrame(QDialog& dialog);

}  // namespace tavrel
