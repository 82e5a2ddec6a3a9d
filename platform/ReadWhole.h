#pragma once

#include <string>

namespace tavrel {

// Everything left to read from the open file `fd`, or its first `limit` bytes; a read that
// fails ends it early.
std::string ReadWhole(int fd, std::size_t limit = std::string::npos);

}  // namespace tavrel
