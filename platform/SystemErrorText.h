#pragma once

#include <string>

namespace tavrel {

// What the system says about one of its error codes, as one line without a final stop:
// an errno value on POSIX systems, a Windows error code (GetLastError) on Windows.
std::string SystemErrorText(int error);

}  // namespace tavrel
