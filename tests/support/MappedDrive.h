#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "TemporaryFolder.h"

namespace tavrel::testing {

// A drive letter standing for an empty folder of its own, for the life of the object, as
// a drive the user maps (a share as Z:, or a folder with "subst") stands for a folder. On
// Windows a free letter is mapped to a scratch folder, as "subst" does. Wine maps drives
// only through its prefix, so a run under Wine names such a drive in the variable
// `variable`; the Windows suite maps one there.
class MappedDrive {
  public:
    explicit MappedDrive(const wchar_t* variable) {
        const wchar_t* given = ::_wgetenv(variable);
        if (given != nullptr && *given != L'\0') {
            root_ = std::wstring(given) + L"\\";
            return;
        }
        const DWORD used = ::GetLogicalDrives();
        for (wchar_t letter = L'Y'; letter >= L'M'; --letter) {
            const std::wstring name = {letter, L':'};
            if ((used & (1u << (letter - L'A'))) == 0 &&
                ::DefineDosDeviceW(0, name.c_str(), folder_.path().c_str())) {
                mapped_ = name;
                root_ = name + L"\\";
                return;
            }
        }
    }
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;
    ~MappedDrive() {
        if (!mapped_.empty()) {
            ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, mapped_.c_str(), nullptr);
        }
    }

    // The drive's root, such as M:\.
    std::filesystem::path root() const { return root_; }
    // False when no drive could be had, or it does not lead to its folder.
    bool usable() const { return std::filesystem::is_directory(root_); }

  private:
    TemporaryFolder folder_;
    std::wstring mapped_;
    std::wstring root_;
};

}  // namespace tavrel::testing
