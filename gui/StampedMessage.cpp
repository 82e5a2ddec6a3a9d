/*
 * Words a dialog's texts by key, with a fallback, for labels and accessible names.
 */
#include "StampedMessage.h"

#include <QLabel>

#include "LangHelper.h"
#include "TimeStamp.h"

namespace tavrel {

QString StampedMessage(const std::string& lead, const std::string& language, MessageText message) {
    return QString::fromStdString(TimeStamp() + lead +
                                  GetMessageText(language, message.key, message.fallback));
}

void NameForScreenReaders(QWidget& control, const std::string& language, MessageText name) {
    control.setAccessibleName(
        QString::fromStdString(GetMessageText(language, name.key, name.fallback)));
}

void ShowMessage(QLabel& label, const QString& text) {
    label.setText(text);
    // Outside a layout setText leaves the size as it was, and longer text would be cut off.
    label.adjustSize();
}

}  // namespace tavrel
