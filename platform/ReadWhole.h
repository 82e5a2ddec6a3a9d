#pragma once

#include <string>

namespace tavrel {

// Everything left to read from the open file `fd`; a read that fails ends it early.
std::string ReadWhole(int fd);

}  // namespace tavrel
