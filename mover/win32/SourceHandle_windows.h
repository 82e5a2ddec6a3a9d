#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "FolderFiles_windows.h"
#include "MoverReason.h"
#include "UniqueHandle.h"

namespace tavrel {

// A source file held still while it is moved. Windows tells whether another program has
// the file open by the sharing each open allows: the mover opens the file to read and
// remove it and lets others only read it. That open fails while any program has the file
// open to write it, or open at all without letting it be removed (most programs: an
// editor, a viewer, a recording): the file stays and moves at a later pass. Once held,
// nobody can open it to write, rename or remove it until the mover lets go, so the file
// cannot change under the move. Only a program that opened it merely to read and lets
// others remove it (as indexers and virus scanners do) leaves it movable.
class SourceHandle {
  public:
    // Holds the entry `name` of the folder open as `folder`, on the volume `volume`.
    // `withStatus`: all of status() is wanted (a move needs it); a preview needs only its
    // attributes, asked more cheaply.
    static SourceHandle Take(HANDLE folder, DWORD volume, const std::wstring& name,
                             bool withStatus = true);

    // Why the file stays where it is, when it could not be held.
    const std::optional<MoverReason>& refusal() const { return refusal_; }
    HANDLE get() const { return handle_.get(); }
    const FileStatus& status() const { return status_; }
    // Lets go; a file marked for removal is gone then.
    void Close() { handle_.Close(); }

  private:
    UniqueHandle handle_;
    FileStatus status_;
    std::optional<MoverReason> refusal_;
};

}  // namespace tavrel
