#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// Windows opens a path of more than 260 characters only in its long form, `\\?\C:\...` or
// `\\?\UNC\server\share\...`, which the system takes as it is: no `.` or `..` resolved, no
// slash turned into a backslash, nothing made absolute. So the path is first made what
// Windows would make of it in the short form (absolute against the current folder, its
// `.` and `..` resolved, slashes turned into backslashes), then given the prefix: it
// names exactly what the short form names, whatever its length. A path already in the
// long form, or naming a device (`\\.\`), stays as it is; so does one the system cannot
// make absolute, which then fails where it is opened.
std::wstring LongPathForm(std::wstring_view path);

}  // namespace tavrel
