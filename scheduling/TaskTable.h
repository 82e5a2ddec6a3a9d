#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IniHelper.h"

namespace tavrel {

using TaskRow = std::array<std::string, 3>;  // file type, from, to

// One task of a move pass as the table hands it to its launcher.
struct TaskLaunch {
    int slot;
    const Task& task;
    // The interpreter's parameter string; nothing when the task cannot be moved safely.
    std::optional<std::string> parameters;
    // The task's place in its pass: the pass is over once the last of `count` is launched.
    int index;
    int count;
    bool keepBoth = false;  // a file whose name is taken moves under a numbered one
};

// The main window's task grid as data. Row 0 is the header. In the start-up shape the
// header is a fixed row and an empty row closes the table (n + 2 rows); once refreshed
// or cleaned the header is an ordinary row and nothing follows the tasks (n + 1 rows).
class TaskTable {
  public:
    enum class Shape { StartUp, Refreshed };
    // Starts one task's move; true when it was started.
    using Launcher = std::function<bool(const TaskLaunch& launch)>;

    explicit TaskTable(Launcher launch);

    Shape shape() const { return shape_; }
    int RowCount() const;
    TaskRow Row(int index) const;
    const std::vector<SlottedTask>& Tasks() const { return tasks_; }

    // The first showing of the main window: the tasks of the settings file, start-up shape.
    void Load();
    // Refresh Task: the tasks of the settings file, refreshed shape.
    void Refresh();
    // Clean Task: the table cut to its header, then every slot emptied. False when the
    // settings file could not be written.
    bool Clean();
    // Launches one move per task that is not paused, in table order; returns how many were
    // started.
    int RunMovePass() const;
    // Move now: launches the move of the task in `slot` alone, paused or not, as a pass of
    // its own. False when no such task is in the table or it was not started.
    bool RunTask(int slot) const;

    // The task in `slot`, or nothing when the table holds none there.
    const SlottedTask* Find(int slot) const;
    // A change of one slot made in the settings file, taken into the table at once: the
    // task put in its place, or (`nullopt`) its row removed.
    void Apply(int slot, const std::optional<SlottedTask>& task);
    // The tasks a pass runs: those not paused.
    std::vector<SlottedTask> ActiveTasks() const;

  private:
    Launcher launch_;
    Shape shape_ = Shape::StartUp;
    std::vector<SlottedTask> tasks_;
};

inline const TaskRow TaskTableHeader = {"File Type", "From", "To"};

// The interpreter's parameter string that moves `task`, or nothing when it names no
// source or no target folder, or when a text of the task holds a double quote, which the
// quoted form cannot carry without changing the command.
std::optional<std::string> MoveParameters(const Task& task);

}  // namespace tavrel
