#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// The names in `folder` that begin with `prefix`, found in one listing: a folder may hold
// 100,000 files, and what the mover looks for among them is few. Nothing when the folder
// cannot be read.
std::vector<std::string> NamesStartingWith(int folder, std::string_view prefix);

}  // namespace tavrel
