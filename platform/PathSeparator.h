#pragma once

namespace tavrel {

// The separator the program puts between a folder and a name it appends to it: the
// settings path and a task's source pattern are built with it.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
// Windows takes either slash between a folder and a name, so a folder typed as `C:/work/in`
// still ends where the program's backslash begins the name.
inline constexpr const char* FolderSeparators = "\\/";
// "C:" names the current folder of drive C, not its root.
inline constexpr bool DriveLetters = true;
#else
inline constexpr char PathSeparator = '/';
inline constexpr const char* FolderSeparators = "/";
inline constexpr bool DriveLetters = false;
#endif

}  // namespace tavrel
