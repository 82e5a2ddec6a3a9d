#pragma once

#include <QString>

#include <string>

namespace tavrel::testing {

// A caption as a user reads it: the mark before an access key ("&Add Task") is drawn as
// the letter's underline, and "&&" as one "&".
inline std::string Shown(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown.toStdString();
}

}  // namespace tavrel::testing
