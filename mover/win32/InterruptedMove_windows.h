#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "FolderFiles_windows.h"

namespace tavrel {

// The source folder of a move: its identity tells a journal about it from one about
// another folder; its path, as the task names it, names the journals of the task and is
// there for a person reading a journal.
struct SourceFolder {
    HANDLE handle = nullptr;
    std::string path;
    FileId id;
};

// A copy about to get its real name in the target folder, and the source it was made of.
struct DriveJournalEntry {
    std::wstring name;
    FileStatus source;
    FileId copy;
    // The name the copy takes in the target folder, when not its own (a task that keeps both
    // files of one name).
    std::wstring placedAs;

    const std::wstring& Placed() const { return placedAs.empty() ? name : placedAs; }
};

// The first `size` bytes of the journal open as `file`; nothing when it cannot be read.
std::string ReadJournal(HANDLE file, ULONGLONG size);

// How a journal writes an entry's source and copy, and reads it back.
std::string EntryStampsText(const DriveJournalEntry& entry);
bool ParseEntryStamps(const std::string& name, const std::string& text, DriveJournalEntry& entry);

// Whether the file system of the folder open as `folder` keeps a file's index when it is
// renamed, and its last write time as given: FAT and exFAT keep neither (an index there
// follows the file's place in its folder, a time goes to 2 seconds).
bool KeepsFileIds(HANDLE folder);

// Finishes the move of `entry` into the folder open as `targetFolder`, that a killed mover
// left half done: where the target still holds exactly the copy and the source is
// unchanged since, the source is removed; where another program has the source open
// meanwhile, the copy is taken back instead. True when the source was removed here.
bool FinishEntry(const SourceFolder& own, HANDLE targetFolder, bool targetKeepsIds,
                 const DriveJournalEntry& entry);

}  // namespace tavrel
