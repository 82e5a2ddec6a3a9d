/*
 * Gives tests a scratch folder, a scoped change of current directory and byte-exact file helpers.
 * Both classes undo their work on destruction, so declare the CurrentDirectoryScope after its
 * TemporaryFolder: it is then destroyed first, and the process has left the folder before removal,
 * which Windows would otherwise refuse.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace tavrel::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        // create_directory returns false when the name already exists, so another number is drawn;
        // any other failure throws and ends the loop.
        do {
            path_ = base / ("tavrel-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        // A test may leave the folder without write permission, which would stop its entries being
        // deleted, so the owner's rights are added back first. Errors go to `ignored` because a
        // destructor must not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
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
class CurrentDirectoryScope {
  public:
    explicit CurrentDirectoryScope(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;
    ~CurrentDirectoryScope() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

inline std::filesystem::path Utf8Path(const std::string& text) {
    // A path built from char8_t text is read as UTF-8 on every platform; from plain char, Windows
    // would use its code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    // Binary mode keeps "\n" from becoming "\r\n" on Windows.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string, just like an empty one.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tavrel::testing
