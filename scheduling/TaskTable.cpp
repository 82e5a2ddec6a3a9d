#include "TaskTable.h"

#include "PathSeparator.h"
#include "ShellHelper.h"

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
    const Task& task = tasks_[static_cast<std::size_t>(index - 1)];
    return {task.fileType, task.from, task.to};
}

void TaskTable::Load() {
    shape_ = Shape::StartUp;
    tasks_ = LoadTasks();
}

void TaskTable::Refresh() {
    shape_ = Shape::Refreshed;
    tasks_ = LoadTasks();
}

bool TaskTable::Clean() {
    shape_ = Shape::Refreshed;
    tasks_.clear();
    return ClearAllTasks();
}

int TaskTable::RunMovePass() const {
    int started = 0;
    for (const Task& task : tasks_) {
        const std::optional<std::string> parameters = MoveParameters(task);
        if (parameters && launch_(*parameters, SW_SHOWNORMAL)) {
            ++started;
        }
    }
    return started;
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
