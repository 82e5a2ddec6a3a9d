#pragma once

#include <filesystem>

#include "IniHelper.h"

#ifdef _WIN32
#include <windows.h>

#include "TemporaryFolder.h"
#else
#include "ReadOnlyFolder.h"
#endif

namespace tavrel::testing {

// Refuses every save of the settings file in `folder` for the life of the object. On Linux
// the folder becomes read-only. A Windows folder cannot be closed to new files by an
// attribute, and Wine grants every access a list would deny, so there the file itself
// takes the read-only attribute, as a user's copied or protected file has it; a missing
// file is made empty first.
class UnwritableSettings {
  public:
#ifdef _WIN32
    explicit UnwritableSettings(const std::filesystem::path& folder)
        : file_(folder / ConfigFileName) {
        if (!std::filesystem::exists(file_)) {
            WriteFile(file_, "");
        }
        active_ = ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
    }
    UnwritableSettings(const UnwritableSettings&) = delete;
    UnwritableSettings& operator=(const UnwritableSettings&) = delete;
    ~UnwritableSettings() {
        if (active_) {
            ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }

    bool active() const {
        return active_;
    }

  private:
    std::filesystem::path file_;
    bool active_ = false;
#else
    explicit UnwritableSettings(const std::filesystem::path& folder) : folder_(folder) {}

    bool active() const {
        return folder_.active();
    }

  private:
    ReadOnlyFolder folder_;
#endif
};

}  // namespace tavrel::testing
