#pragma once

class QWidget;

namespace tavrel {

// What every window of the program shares: Tahoma at a character height of 11 pixels
// where it is installed, the nearest sans-serif otherwise, and the program's icon.
void ApplyFormStyle(QWidget& form);

}  // namespace tavrel
