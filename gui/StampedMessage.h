#pragma once

#include <QString>

#include <string>

class QLabel;
class QWidget;

namespace tavrel {

// A message of a dialog: its key in a language file and the text shown without one.
struct MessageText {
    const char* key;
    const char* fallback;
};

// Told by both dialogs when the settings file could not be written.
inline constexpr MessageText SaveFailedMessage{"SaveFailed", "Could not save!"};
// Told when one task was to change in Config.ini but its slot holds another by now.
inline constexpr MessageText SlotChangedMessage{"SlotChanged",
                                                "Changed meanwhile: Refresh Task first!"};

// The current time stamp, then `lead`, then `message` as `language` words it.
QString StampedMessage(const std::string& lead, const std::string& language, MessageText message);

// Gives `control`, which has no label of its own, the name a screen reader says for it, as
// `language` words it.
void NameForScreenReaders(QWidget& control, const std::string& language, MessageText name);

// Puts `text` into a dialog's message label, which grows to hold it.
void ShowMessage(QLabel& label, const QString& text);

}  // namespace tavrel
