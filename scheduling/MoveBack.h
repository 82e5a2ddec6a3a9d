#pragma once

#include <functional>
#include <string>
#include <vector>

#include "FileStamp.h"
#include "HistoryEvent.h"
#include "ShellHelper.h"

namespace tavrel {

// Starts a mover that moves one file back; the program passes RunMoveBackCommand.
using MoveBackStarter =
    std::function<bool(const std::string& parameters, const FileStamp& unchanged,
                       const std::string& placeAs, MoveEnded ended)>;

// True for an event of a file moved whose look in its target is known, so that moving it
// back can tell whether it changed since.
bool CanMoveBack(const HistoryEvent& event);

// Moves the files of `moved` (events CanMoveBack takes) back to the folders they came
// from, under the names they had there, with the same mover as every move: each only while
// it is unchanged since its move
// and while its old name is free, never replacing a file, a file in use staying, whole
// across disks. One mover at a time, so that none waits for another's turn on a folder.
// `each` gets, for every file, the event of its way back: moved (the folders the other way
// round, a stamp for moving it again) or stayed and why; `done` follows once all were
// tried. Both are called on the launcher's thread (or the caller's, for a file whose mover
// could not be started).
void MoveBack(std::vector<HistoryEvent> moved, MoveBackStarter start,
              std::function<void(HistoryEvent back)> each, std::function<void()> done);

}  // namespace tavrel
