#pragma once

class QWidget;

namespace tavrel {

// Places `window` in the middle of its screen's free area, where the program's windows
// open the first time they are shown.
void CentreOnScreen(QWidget& window);

}  // namespace tavrel
