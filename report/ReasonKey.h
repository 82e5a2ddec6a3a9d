#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// What kind of reason a file stayed or a move did not run, for the program to tell kinds
// apart (a file that waits for a later pass from one that needs a look) and to say it in
// the user's language: a key that never changes, and the varying part a reader needs (the
// system's error text, a disk), empty for a fixed reason.
struct ReasonKey {
    std::string key;
    std::string detail;

    bool operator==(const ReasonKey&) const = default;
};

// A key as one text, "Key" or "Key:detail", as history lines carry it; and back. Keys hold
// no colon.
std::string KeyText(const ReasonKey& key);
ReasonKey ParseKeyText(std::string_view text);

}  // namespace tavrel
