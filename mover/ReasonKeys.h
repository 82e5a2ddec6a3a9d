#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// What kind of reason the mover gave, for the program to tell kinds apart (a file that
// waits for a later pass from one that needs a look) and to say it in the user's
// language: a key that never changes, and the varying part a reader needs (the system's
// error text, a disk), empty for a fixed reason.
struct ReasonKey {
    std::string key;
    std::string detail;

    bool operator==(const ReasonKey&) const = default;
};

// The key of a reason this mover gives (a file's, or a whole move's error or wait), read
// back from the very texts and forms it is written from (MoveReasons.h); an empty key for
// a text of another.
ReasonKey KeyOfReason(std::string_view reason);

// Every key KeyOfReason can give.
std::vector<std::string_view> MoverReasonKeys();

// A key as one text, "Key" or "Key:detail", as reports and history lines carry it; and
// back. Keys hold no colon.
std::string KeyText(const ReasonKey& key);
ReasonKey ParseKeyText(std::string_view text);

}  // namespace tavrel
