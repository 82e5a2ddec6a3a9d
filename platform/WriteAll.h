#pragma once

#include <string_view>

namespace tavrel {

// Writes all of `bytes` to the open file `fd`, going on after a write cut short or
// interrupted. Returns 0, or the errno value of the write that failed (ENOSPC for a full
// disk).
int WriteAll(int fd, std::string_view bytes);

}  // namespace tavrel
