/*
 * Builds the UTF-8 arguments from the wide command line, and switches standard output to binary
 * before writing.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "ProgramArguments.h"
#include "WideText.h"

namespace tavrel {

std::vector<std::string> ProgramArguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // On failure the list is empty, without even the program's name.
    if (wide == nullptr) {
        return arguments;
    }
    for (int i = 0; i < count; ++i) {
        arguments.push_back(Narrow(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

void WriteStandardOutput(const std::string& bytes) {
    // Text already buffered must leave under the old mode; the new one stays set after this call.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace tavrel
