#include "ProgramFolder.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace tavrel {

namespace {

std::filesystem::path FindProgramFolder() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return executable.parent_path();
#endif
}

}  // namespace

// Found once, at the first call during start-up: a package upgrade replaces the running
// program's file, and from then on the system names a deleted file as the executable.
// The folder itself does not change while the program runs.
std::filesystem::path ProgramFolder() {
    static const std::filesystem::path folder = FindProgramFolder();
    return folder;
}

}  // namespace tavrel
