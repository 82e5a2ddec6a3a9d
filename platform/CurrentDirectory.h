#pragma once

#include <optional>
#include <string>

namespace tavrel {

// The process's current directory as UTF-8 text, asked of the system at every call;
// nothing when the system cannot tell (for example after the folder was removed).
std::optional<std::string> CurrentDirectory();

}  // namespace tavrel
