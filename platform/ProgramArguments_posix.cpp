/*
 * Copies the arguments byte for byte, with no conversion to UTF-8, and writes output through stdio
 * unchanged.
 */
#include <cstdio>

#include "ProgramArguments.h"

namespace tavrel {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void WriteStandardOutput(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace tavrel
