#pragma once

#include <string>
#include <vector>

namespace tavrel {

// The fields of a move journal's text, each ended by a NUL. A last field without its NUL
// was cut short by a kill and is left out.
std::vector<std::string> JournalFields(const std::string& text);

}  // namespace tavrel
