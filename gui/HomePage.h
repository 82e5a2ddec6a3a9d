#pragma once

#include <string>

namespace tavrel {

// The program has no web site of its own: its home page is the user guide that ships in
// the program's folder, as a file:// address.
std::string HomePageAddress();

}  // namespace tavrel
