#pragma once

#include <sys/stat.h>

namespace tavrel {

// One file, whatever names it has had.
inline bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One file, with the size and modification time it had: its content as it was, unless
// something went out of its way to hide a change.
inline bool SameStamp(const struct stat& a, const struct stat& b) {
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// What tells the file found from the one expected.
enum class Likeness {
    Identity,  // the same file (SameFile)
    Stamp,     // the same file with the same size and modification time (SameStamp)
    // The same size: all that lasts on a file system whose file numbers do not (many FUSE
    // file systems give a file a new one once they forgot it), and whose times may move on
    // a mere read (FAT through fusefat).
    Look,
};

inline bool Alike(const struct stat& found, const struct stat& expected, Likeness likeness) {
    switch (likeness) {
        case Likeness::Identity:
            return SameFile(found, expected);
        case Likeness::Stamp:
            return SameStamp(found, expected);
        case Likeness::Look:
            break;
    }
    return found.st_size == expected.st_size;
}

// `likeness` where file numbers last, else Likeness::Look.
inline Likeness Where(bool lastingNumbers, Likeness likeness) {
    return lastingNumbers ? likeness : Likeness::Look;
}

// The status of the entry `name` in `folder`, a link taken as itself; false when there is
// none.
bool StatusOf(int folder, const char* name, struct stat& status);

// True while `name` in `folder` is the file open as `fd`; `status` receives that file's.
bool NameLeadsTo(int folder, const char* name, int fd, struct stat& status);

}  // namespace tavrel
