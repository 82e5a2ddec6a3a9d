#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace tavrel::testing {

// Makes a folder unwritable for this process. Permissions do not stop an administrator,
// so when running as root the folder is bind-mounted read-only over itself instead.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
        if (::geteuid() != 0) {
            active_ = ::chmod(folder.c_str(), 0555) == 0;
            return;
        }
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return;
        }
        mounted_ = true;
        active_ = ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                          nullptr) == 0;
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    ~ReadOnlyFolder() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        } else if (active_) {
            ::chmod(folder_.c_str(), 0755);
        }
    }

    // False when the folder could not be made read-only here; the test should skip.
    bool active() const { return active_; }

  private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    bool active_ = false;
};

}  // namespace tavrel::testing
