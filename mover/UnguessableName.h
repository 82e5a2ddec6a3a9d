#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// `prefix` and 16 random hexadecimal digits. The names the mover creates in a folder that
// others may write in are such names, created exclusively: another user who cannot guess
// a name cannot put a file there first to block or mislead a move, and one who sees it
// there can do nothing with it that the mover would trust, since the mover recognises its
// files by what it recorded privately, never by their names.
std::string UnguessableName(std::string_view prefix);

}  // namespace tavrel
