#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "FileIdentity.h"

namespace tavrel {

// The name a file is put aside under while it is removed, and where there is one, a way to
// draw another, recorded before it is used, when that name is found taken.
struct AsideName {
    std::string name;
    std::function<std::optional<std::string>()> next;
};

// What became of a name whose file was to be removed.
enum class Removal {
    Removed,   // it led to the file expected, which is gone
    Other,     // it led to another file, which keeps the name
    Gone,      // nothing had the name any more
    PutAside,  // it led to another file, and something took the name meanwhile: that other
               // file is under the aside name now
    Failed,    // the system refused, or the aside name was taken; nothing changed
    Stuck,     // it led to the file expected, which the system refused to remove and whose
               // name something took meanwhile: it stays under the aside name
};

// Removes the entry `name` of `folder` only while it is the file `expected` (alike as
// `likeness` says). Checking the name and then
// removing it could remove a file renamed over it in between, such as a download or a
// document saved by an editor: so the entry is first renamed to `aside`, a name of the
// mover's own, which takes whatever file has the name at that instant, and only that
// file is looked at and removed or put back. A mover killed in between leaves the file
// under `aside`, where the next run finds it through the journal that named it. An aside
// name found taken is replaced by the next one `aside` draws, which `aside` then holds.
// `error` receives the errno value of a refusal.
Removal RemoveIfStill(int folder, const std::string& name, AsideName& aside,
                      const struct stat& expected, Likeness likeness, int& error);

// What a killed mover's RemoveIfStill left under `aside`.
enum class Aside {
    None,     // nothing
    Removed,  // the file expected, which `removable` let go
    PutBack,  // another file, or one that must stay, now under its name again
    Stuck,    // a file that must stay, whose name is taken: it stays under `aside`
};

// Settles what a killed mover's RemoveIfStill left under `aside`: the file `expected`,
// when `removable` says it may go now, is removed; any other file is put back under
// `name` where that is free.
Aside SettleAside(int folder, const std::string& aside, const std::string& name,
                  const struct stat& expected, Likeness likeness, bool removable);

}  // namespace tavrel
