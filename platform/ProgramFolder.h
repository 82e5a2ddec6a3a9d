#pragma once

#include <filesystem>

namespace tavrel {

// The folder that holds the running executable, symbolic links resolved, so that a
// program started through a link in a bin folder still finds the files beside it.
// Empty when the system cannot tell. Found once and kept for the whole run.
std::filesystem::path ProgramFolder();

}  // namespace tavrel
