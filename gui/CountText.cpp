/*
 * Looks up the words for the exact count first, then those under the plain key, and puts the count
 * into them.
 */
#include "CountText.h"

#include "LangHelper.h"

namespace tavrel {

QString CountMessage(const std::string& language, const CountText& text, int count) {
    std::string words =
        GetMessageText(language, std::string(text.key) + '.' + std::to_string(count), "");
    if (words.empty()) {
        words = GetMessageText(language, text.key, count == 1 ? text.one : text.other);
    }
    return QString::fromStdString(words).arg(count);
}

}  // namespace tavrel
