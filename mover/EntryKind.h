#pragma once

namespace tavrel {

// What a source folder's entry is, as far as a move cares.
enum class EntryKind {
    File,   // a regular file
    Link,   // a symbolic link or another stand-in for a file, wherever it leads
    Other,  // a folder, a device, a socket...
};

}  // namespace tavrel
