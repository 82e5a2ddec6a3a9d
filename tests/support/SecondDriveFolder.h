#pragma once

#include <windows.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace tavrel::testing {

// A fresh folder on the drive named in TAVREL_TEST_SECOND_DRIVE (such as S:), which must
// lie on another volume than the system's temporary folder; removed with what it holds.
// Under Wine the Windows suite maps that drive to a folder on another file system.
class SecondDriveFolder {
  public:
    SecondDriveFolder() {
        const wchar_t* drive = _wgetenv(L"TAVREL_TEST_SECOND_DRIVE");
        if (drive == nullptr || *drive == L'\0') {
            return;
        }
        std::random_device random;
        path_ = std::filesystem::path(std::wstring(drive) + L"\\") /
                ("tavrel-test-" + std::to_string(random()));
        std::error_code error;
        if (!std::filesystem::create_directory(path_, error)) {
            path_.clear();
        }
    }
    SecondDriveFolder(const SecondDriveFolder&) = delete;
    SecondDriveFolder& operator=(const SecondDriveFolder&) = delete;
    ~SecondDriveFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }

    bool usable() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace tavrel::testing
