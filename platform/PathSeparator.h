#pragma once

namespace tavrel {

// The separator the program puts between a folder and a name it appends to it: the
// settings path and a task's source pattern are built with it.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

}  // namespace tavrel
