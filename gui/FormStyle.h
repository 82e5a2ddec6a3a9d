#pragma once

class QWidget;

namespace tavrel {

// What every window of the program shares: Tahoma at a character height of 11 pixels
// where it is installed, the nearest sans-serif otherwise, the program's icon, and buttons
// whose captions use their whole width (ButtonLabelStyle).
void ApplyFormStyle(QWidget& form);

}  // namespace tavrel
