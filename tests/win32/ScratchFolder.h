/*
 * Helpers for tests that work on real files: a folder that exists as long as its object, a scope
 * that switches the current directory, and byte-exact reading and writing. When a scope points
 * into a scratch folder, declare the scope after the folder: it is then destroyed first, and
 * Windows can't remove a folder that is still the current directory.
 */
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace tavrel::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (unsigned attempt = ::GetTickCount();; ++attempt) {
            path_ = base / ("tavrel-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                            std::to_string(attempt));
            // Creation fails on a name that exists, so success proves the folder is new; otherwise
            // the next number is tried.
            if (::CreateDirectoryW(path_.c_str(), nullptr)) {
                return;
            }
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        // With an error code, a file that can't be removed doesn't throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

// Makes `folder` the current directory for the lifetime of the object.
class CurrentFolderScope {
  public:
    explicit CurrentFolderScope(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;
    ~CurrentFolderScope() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

// Going through char8_t makes the path read the bytes as UTF-8; on Windows a plain narrow string
// would be read in the active code page.
inline std::filesystem::path Utf8Path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Binary mode keeps "\n" from becoming "\r\n" on Windows.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that can't be opened gives an empty string, just as an empty file does.
inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tavrel::testing
