#pragma once

#include <sys/stat.h>

#include <string>

namespace tavrel {

// A source or target folder of a move: open, its path as the task names it (for messages,
// and for a person reading a journal), and its status, whose identity tells a journal about
// this folder from one about another.
struct MoveFolder {
    int fd = -1;
    std::string path;
    struct stat status {};
    // Whether its file system keeps a file's number (and its own) for good: many FUSE file
    // systems (exFAT, FAT, SFTP) give new ones once they forgot a file. Where they do not,
    // files are known by their size and time, and the folder by its path.
    bool lastingNumbers = true;
    // Whether programs of other computers may write its files (a network share, or a file
    // system through FUSE, which may be one): the lease a mover takes on a file sees only
    // the programs of this one.
    bool writtenElsewhere = false;
};

// Fills in what the file system of `folder` keeps and who may write it (above).
void LearnFileSystem(MoveFolder& folder);

// What names the folder in the names of the records the mover keeps about it: its identity,
// or where that does not last, its path.
std::string FolderKey(const MoveFolder& folder);

// True when `folder` is the one recorded with the identity `recorded` and the path
// `recordedPath`: by identity, or where that does not last, by path.
bool SameFolder(const MoveFolder& folder, const struct stat& recorded,
                const std::string& recordedPath);

}  // namespace tavrel
