#pragma once

#include <functional>
#include <vector>

#include "HistoryEvent.h"
#include "IniHelper.h"
#include "PassRecorder.h"

namespace tavrel {

// What the next pass would do, asked of a mover of every task in table order, moving
// nothing: the files that would move (Moved) and those that would stay (Stayed) with
// their reason. The movers use the same matching and checks as a move, so the preview
// cannot disagree with the move. `done` gets the events, in table order, once every
// mover answered, on the launcher's thread; a task that cannot be foreseen (it would get
// no move, or its mover could not be started) gets one event saying so. A file that tasks
// sharing a source folder both match is foreseen as moving with the first of them only,
// as the pass, whose movers take turns on the folder in table order, moves it.
void PreviewNextPass(const std::vector<SlottedTask>& tasks, const PassRecorder::Starter& start,
                     std::function<void(std::vector<HistoryEvent>)> done);

}  // namespace tavrel
