/*
 * Holds the task grid as a list of slotted tasks plus a shape, and turns those tasks into
 * launches. Load, Refresh and Clean replace the whole list and Apply changes one entry; between
 * such calls the rows stay as they are, even if the settings file changes. Both run methods work
 * from this list and leave the move to the launcher.
 */
#include "TaskTable.h"

#include <algorithm>
#include <iterator>

#include "PathSeparator.h"

namespace tavrel {

TaskTable::TaskTable(Launcher launch) : launch_(std::move(launch)) {}

int TaskTable::RowCount() const {
    const int rows = 1 + static_cast<int>(tasks_.size());
    return shape_ == Shape::StartUp ? rows + 1 : rows;
}

TaskRow TaskTable::Row(int index) const {
    if (index == 0) {
        return TaskTableHeader;
    }
    if (index < 1 || index > static_cast<int>(tasks_.size())) {
        return {};  // the empty row that closes the start-up shape
    }
    // Rows follow list position, not slot number: with slots 2 and 5 filled, row 1 shows slot 2
    // and row 2 slot 5.
    const Task& task = tasks_[static_cast<std::size_t>(index - 1)].task;
    return {task.fileType, task.from, task.to};
}

void TaskTable::Load() {
    shape_ = Shape::StartUp;
    tasks_ = LoadSlottedTasks();
}

void TaskTable::Refresh() {
    shape_ = Shape::Refreshed;
    tasks_ = LoadSlottedTasks();
}

bool TaskTable::Clean() {
    shape_ = Shape::Refreshed;
    // Emptied before the file is written, so the table shows no tasks even when the write fails.
    tasks_.clear();
    return ClearAllTasks();
}

int TaskTable::RunMovePass() const {
    int started = 0;
    // A copy of its own: the launched task references point into it and end with this call. With
    // three tasks, the middle one paused, the launches carry index 0 and 1, count 2.
    const std::vector<SlottedTask> active = ActiveTasks();
    const int count = static_cast<int>(active.size());
    for (int index = 0; index < count; ++index) {
        const SlottedTask& slotted = active[static_cast<std::size_t>(index)];
        if (launch_({slotted.slot, slotted.task, MoveParameters(slotted.task), index, count,
                     slotted.keepBoth})) {
            ++started;
        }
    }
    return started;
}

bool TaskTable::RunTask(int slot) const {
    const SlottedTask* slotted = Find(slot);
    return slotted != nullptr &&
           launch_({slot, slotted->task, MoveParameters(slotted->task), 0, 1, slotted->keepBoth});
}

const SlottedTask* TaskTable::Find(int slot) const {
    const auto found = std::ranges::find(tasks_, slot, &SlottedTask::slot);
    return found == tasks_.end() ? nullptr : &*found;
}

void TaskTable::Apply(int slot, const std::optional<SlottedTask>& task) {
    const auto found = std::ranges::find(tasks_, slot, &SlottedTask::slot);
    if (found == tasks_.end()) {
        // An unknown slot is ignored, so a new task never enters the table this way.
        return;
    }
    if (task) {
        *found = *task;
    } else {
        tasks_.erase(found);
    }
}

std::vector<SlottedTask> TaskTable::ActiveTasks() const {
    std::vector<SlottedTask> active;
    std::ranges::copy_if(tasks_, std::back_inserter(active),
                         [](const SlottedTask& slotted) { return !slotted.paused; });
    return active;
}

std::optional<std::string> MoveParameters(const Task& task) {
    // Without a folder the source pattern would stand at the root of the file system.
    if (task.from.empty() || task.to.empty()) {
        return std::nullopt;
    }
    for (const std::string* text : {&task.fileType, &task.from, &task.to}) {
        if (text->find('"') != std::string::npos) {
            return std::nullopt;
        }
    }
    return "cmd.exe /c Move \"" + task.from + PathSeparator + task.fileType + "\" \"" + task.to +
           "\"";
}

}  // namespace tavrel
