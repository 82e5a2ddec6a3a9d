#pragma once

#include <string>

#ifdef _WIN32
// SW_SHOWNORMAL comes from the Windows header as a macro: write it unqualified.
#include <windows.h>
#endif

namespace tavrel {

#ifndef _WIN32
// The show state that opens a started program's window normally.
inline constexpr int SW_SHOWNORMAL = 1;
#endif

// Starts the command interpreter with `parameters` and returns at once, never waiting
// for it. On Windows that is cmd.exe through the shell, in a window shown as
// `showMode`; elsewhere it is tavrel-cmd from the program's folder, with `parameters` as
// its one argument and no shell in between, inheriting the current directory. False
// only when the interpreter could not be started.
bool RunCommand(const std::string& parameters, int showMode);

// Opens `target` (a document or web address) with the system's default handler and
// returns at once. A refusal passes silently.
void OpenDocument(const std::string& target);

}  // namespace tavrel
