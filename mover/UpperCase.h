#pragma once

namespace tavrel {

// The upper-case form of the character `c`, by the system's own tables and never by the
// user's language (a Turkish dotless i stays what it is), the way file names compare.
char32_t UpperCase(char32_t c);

}  // namespace tavrel
