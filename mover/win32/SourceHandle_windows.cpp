/*
 * Opens a source file so that others can at most read it while it is held, and turns a failure
 * into the reason why it stays. The result has either a handle or a refusal, never both, so
 * callers look at refusal() before using the handle.
 */
#include "SourceHandle_windows.h"

#include "MoveReasons.h"

namespace tavrel {

SourceHandle SourceHandle::Take(HANDLE folder, DWORD volume, const std::wstring& name,
                                bool withStatus) {
    SourceHandle hold;
    OpenRequest request;
    // Writing its attributes lets a read-only file lose that attribute for its removal where
    // the system cannot remove it otherwise; it shares nothing more with others.
    request.access = GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES;
    request.share = FILE_SHARE_READ;
    request.disposition = FILE_OPEN;
    // Opening a link as itself lets the attribute check below notice it; followed, it would pass
    // for the file it leads to.
    request.options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_SEQUENTIAL_ONLY;
    DWORD error = 0;
    hold.handle_ = OpenInFolder(folder, name, request, error);
    if (!hold.handle_) {
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
            hold.refusal_ = MoverReason(InUseKey);
        } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            hold.refusal_ = MoverReason(VanishedKey);
        } else {
            hold.refusal_ = SystemReason(static_cast<int>(error));
        }
        return hold;
    }
    FILE_ATTRIBUTE_TAG_INFO attributes{};
    // Without `withStatus` only the attributes are filled in; the other fields of the status keep
    // their initial values and must not be relied on.
    const bool known = withStatus
                           ? StatusInFolder(hold.handle_.get(), volume, hold.status_)
                           : GetFileInformationByHandleEx(hold.handle_.get(), FileAttributeTagInfo,
                                                          &attributes, sizeof attributes) != 0;
    if (!withStatus) {
        hold.status_.attributes = attributes.FileAttributes;
    }
    if (!known) {
        hold.refusal_ = SystemReason(static_cast<int>(GetLastError()));
    } else if ((hold.status_.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        hold.refusal_ = MoverReason(LinkKey);  // became one since the folder was listed
    }
    // Closing waits until the reason is made, since another system call could replace the error
    // that GetLastError reports.
    if (hold.refusal_) {
        hold.handle_.Close();
    }
    return hold;
}

}  // namespace tavrel
