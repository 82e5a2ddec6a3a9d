#include "MoveAcrossDrives_windows.h"

#include <vector>

#include "MoveBackCheck_windows.h"
#include "MoveReasons.h"
#include "OwnFiles_windows.h"
#include "SourceHold_windows.h"
#include "TestPause_windows.h"

namespace tavrel {

namespace {

constexpr DWORD CopyChunk = 1u << 20;

// The attributes a copy takes from its file; hidden and system files never move.
constexpr DWORD CarriedAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_READONLY;

// Copies everything from `source` to `target`; 0, or the Windows error code of the
// failure (ERROR_DISK_FULL for a full disk). `copied` counts the bytes.
DWORD CopyContents(HANDLE source, HANDLE target, ULONGLONG& copied) {
    std::vector<char> buffer(CopyChunk);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, buffer.data(), CopyChunk, &got, nullptr)) {
            return GetLastError();
        }
        if (got == 0) {
            return 0;
        }
        DWORD written = 0;
        if (!WriteFile(target, buffer.data(), got, &written, nullptr)) {
            return GetLastError();
        }
        if (written != got) {
            return ERROR_DISK_FULL;
        }
        copied += got;
        TestPause("copying");
    }
}

// Times and attributes travel with the file, as in a move within one drive. The partial
// file's hidden attribute goes before it gets its name, so that a kill never leaves the
// user's file hidden; a read-only attribute comes after (`final`), since the partial file
// must stay removable until then.
DWORD CarryBasics(HANDLE source, HANDLE copy, bool final) {
    FILE_BASIC_INFO basics{};
    if (!GetFileInformationByHandleEx(source, FileBasicInfo, &basics, sizeof basics)) {
        return GetLastError();
    }
    DWORD attributes = basics.FileAttributes & CarriedAttributes;
    if (!final) {
        attributes &= ~FILE_ATTRIBUTE_READONLY;
    }
    basics.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    // The change time is the system's to keep.
    basics.ChangeTime.QuadPart = 0;
    return SetFileInformationByHandle(copy, FileBasicInfo, &basics, sizeof basics) ? 0
                                                                                   : GetLastError();
}

class Mover {
  public:
    Mover(const SourceFolder& source, HANDLE target) : source_(source), target_(target) {}

    std::optional<std::string> Move(const FolderEntry& entry,
                                    const std::optional<FileStamp>& expected) {
        SourceHold hold = SourceHold::Take(source_.handle, entry.wideName);
        if (hold.refusal()) {
            return hold.refusal();
        }
        if (std::optional<std::string> changed =
                ChangedSinceMoved(hold.status(), hold.get(), expected)) {
            return changed;
        }
        if (NameTaken(target_, entry.wideName)) {
            return std::string(TargetExistsReason);
        }
        if (std::optional<std::string> refusal = CannotLeaveItsDrive(hold.get(), hold.status())) {
            return refusal;
        }
        DWORD error = 0;
        OwnFile partial = OwnFile::Create(target_, PartialPrefix, Access::Inherited, error);
        if (!partial) {
            return SystemReason(static_cast<int>(error));
        }
        ULONGLONG copied = 0;
        if ((error = CopyContents(hold.get(), partial.get(), copied)) != 0 ||
            (error = CarryBasics(hold.get(), partial.get(), false)) != 0 ||
            (!FlushFileBuffers(partial.get()) && (error = GetLastError()) != 0)) {
            return SystemReason(static_cast<int>(error));
        }
        if (copied != hold.status().size) {
            return std::string(IncompleteCopyReason);
        }
        FileStatus copy;
        if (!StatusOf(partial.get(), copy)) {
            return SystemReason(static_cast<int>(GetLastError()));
        }
        if (!journal_ && !(journal_ = MoveJournal::Create(target_, source_, error))) {
            return SystemReason(static_cast<int>(error));
        }
        if ((error = journal_.Record({entry.wideName, hold.status(), copy.id})) != 0) {
            return SystemReason(static_cast<int>(error));
        }
        error = RenameInto(partial.get(), target_, entry.wideName);
        if (error != 0) {
            journal_.Clear();
            return error == ERROR_ALREADY_EXISTS ? std::string(TargetExistsReason)
                                                 : SystemReason(static_cast<int>(error));
        }
        partial.Release();
        if ((hold.status().attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            CarryBasics(hold.get(), partial.get(), true);
        }
        TestPause("placed");
        error = RemoveThrough(hold.get());
        hold.Close();
        journal_.Clear();
        return error == 0 ? std::nullopt : std::optional(KeptInBothReason(static_cast<int>(error)));
    }

  private:
    const SourceFolder& source_;
    HANDLE target_;
    MoveJournal journal_;  // made at the first copy to get its name, removed at the end
};

}  // namespace

std::optional<std::string> CannotLeaveItsDrive(HANDLE hold, const FileStatus& status) {
    if ((status.attributes & FILE_ATTRIBUTE_READONLY) != 0 && !RemovesReadOnlyFiles(hold)) {
        return CannotRemoveReason(ERROR_ACCESS_DENIED);
    }
    return std::nullopt;
}

std::vector<std::optional<std::string>> MoveAcrossDrives(
    const SourceFolder& source, const std::vector<const FolderEntry*>& entries, HANDLE targetFolder,
    const std::optional<FileStamp>& expected) {
    std::vector<std::optional<std::string>> results;
    results.reserve(entries.size());
    Mover mover(source, targetFolder);
    for (const FolderEntry* entry : entries) {
        results.push_back(mover.Move(*entry, expected));
    }
    return results;
}

}  // namespace tavrel
