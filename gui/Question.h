#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavrel {

// A question put to the user before something that cannot be undone: true when the user
// chose `yes`. The windows take one as a parameter, so that tests can answer it.
using Question = std::function<bool(QWidget& parent, const QString& question, const QString& yes,
                                    const QString& no)>;

// The platform's question box over `parent`, with `no` chosen when the box is closed or
// Enter pressed, so that nothing goes by a key pressed in haste.
bool AskUser(QWidget& parent, const QString& question, const QString& yes, const QString& no);

}  // namespace tavrel
