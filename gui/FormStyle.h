#pragma once

class QFont;
class QWidget;

namespace tavrel {

// What every window of the program shares: Tahoma at a character height of 11 pixels
// where it is installed, the nearest sans-serif otherwise, the program's icon, and buttons
// whose captions use their whole width (ButtonLabelStyle).
void ApplyFormStyle(QWidget& form);

// The windows' font, for a window to take before its controls are made: the first control
// that measures its text then loads the font it is drawn in, not the desktop's as well.
QFont FormFont();

}  // namespace tavrel
