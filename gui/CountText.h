#pragma once

#include <QString>

#include <string>

namespace tavrel {

// A message that tells a count, worded for it. A language file gives the words for one
// count under the message's key, a dot and the number ("PassProblems.1=%1 problem"), and
// for every other count under the key alone ("PassProblems=%1 problems"): French says
// "0 problème", English "0 problems", Japanese has one form for all.
struct CountText {
    const char* key;
    const char* one;    // the built-in words for a count of one
    const char* other;  // and for every other count
};

// `text` in `language` for `count`, the count in place of %1.
QString CountMessage(const std::string& language, const CountText& text, int count);

}  // namespace tavrel
