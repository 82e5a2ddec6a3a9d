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
};

}  // namespace tavrel
