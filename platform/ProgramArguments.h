#pragma once

#include <string>
#include <vector>

namespace tavrel {

// The arguments the program was started with, the program's own name first, in UTF-8.
// Windows hands `main` its arguments in the system's code page, which cannot hold every
// name a folder may have, so there they are read afresh from the command line the way
// CommandLineToArgvW reads it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Writes `bytes` to standard output as they are. Windows would otherwise write each line
// feed as a carriage return and a line feed.
void WriteStandardOutput(const std::string& bytes);

}  // namespace tavrel
