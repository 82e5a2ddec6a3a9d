#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FolderEntries_windows.h"
#include "FolderFiles_windows.h"
#include "UniqueHandle.h"

namespace tavrel {

// The movers' own files in a target folder (the same names as on POSIX systems, and hidden
// as well): a copy being made, and those earlier movers left there.
inline constexpr std::wstring_view OwnFilesPrefix = L".tavrel-";
inline constexpr std::wstring_view PartialPrefix = L".tavrel-partial-";

// Whom a file of the mover's own lets in.
enum class Access {
    Inherited,  // as the folder has it for a new file: a copy, which becomes the user's file
    ThisUser,   // nobody else: a journal, which tells a later mover what to remove
};

// A file of the mover's own in a target folder. It is held open without any sharing while
// its mover lives, so nobody can read, change, rename or remove it meanwhile, and a later
// mover that can open it the same way knows that its writer is gone. Removed when it goes
// out of scope, unless released.
class OwnFile {
  public:
    // Creates one named `prefix` and an unguessable ending in the folder open as `folder`,
    // created exclusively; `record`, where given, is told each name before it is tried and
    // returns 0 or the Windows error code of why it could not keep it. `error` receives the
    // Windows error code when that fails (the result is then empty).
    static OwnFile Create(HANDLE folder, std::wstring_view prefix, Access access, DWORD& error,
                          const std::function<DWORD(const std::wstring& name)>& record = {});

    OwnFile() = default;
    OwnFile(OwnFile&&) noexcept = default;
    OwnFile& operator=(OwnFile&& other) noexcept;
    ~OwnFile() { Remove(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    HANDLE get() const { return handle_.get(); }
    // It has a name of its own now (a copy put in place): nothing is removed any more.
    void Release() { remove_ = false; }

  private:
    void Remove();

    UniqueHandle handle_;
    bool remove_ = false;
};

// Calls `visit` with the name, the handle (opened for reading and removing, without
// sharing) and the status of each of `leftovers` named `prefix` and something, whose writer
// is gone and which can only be a mover's of this user (IsOwnFile, with `access` as such a
// file is made). Files a running mover still holds are passed over. A target folder may be
// one that others write in too, so anything else under such a name may have been put
// there to mislead a mover: it is left alone, and its name returned.
std::vector<std::string> ForEachAbandonedFile(
    HANDLE folder, const std::vector<FolderEntry>& leftovers, std::wstring_view prefix,
    Access access,
    const std::function<void(const FolderEntry& entry, HANDLE file, const FileStatus& status)>&
        visit);

// True when the file open as `file` (with READ_CONTROL access) can be a mover's of this
// user: a regular file under one name, owned by this user (or by the owner this process
// gives its new files, the Administrators group when it runs elevated). With
// Access::ThisUser its access list must also let no other user in than the system and the
// Administrators, who may do anything anyway.
bool IsOwnFile(HANDLE file, const FileStatus& status, Access access);

}  // namespace tavrel
