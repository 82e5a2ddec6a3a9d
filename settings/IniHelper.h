#pragma once

#include <string>
#include <vector>

#include "SettingsFolder.h"

namespace tavrel {

inline constexpr int MaxTaskSlots = 20;

// The settings file is the current directory's Config.ini, looked up afresh at every
// call, so each access sees the file as it is on disk at that moment.

// The value of `key` in `section`, `defaultValue` (less trailing blanks) when the key is
// absent, empty text when the settings file cannot be located at all.
std::string ReadConfigValue(const std::string& section, const std::string& key,
                            const std::string& defaultValue);
// True when the value was written.
bool WriteConfigValue(const std::string& section, const std::string& key, const std::string& value);

struct Interval {
    std::string hour, minute, second;
    bool operator==(const Interval&) const = default;
};
// The saved interval as its three texts, unchecked; "00", "10", "00" when absent.
Interval ReadInterval();
// Saves the three texts together; false, writing none of them, when any cannot be stored.
bool WriteInterval(const std::string& hour, const std::string& minute, const std::string& second);

struct Task {
    std::string fileType, from, to;
    bool operator==(const Task&) const = default;
};
// The occupied slots, in slot order.
std::vector<Task> LoadTasks();

// A task's section may also hold `Paused`: "1" keeps the task out of the timed passes.
// Readers that know only FileType, From and To pass over the key and run the task.
inline constexpr const char* PausedKey = "Paused";
inline constexpr const char* PausedValue = "1";
// And `KeepBoth`: "1" moves a file whose name is taken in the target folder under the next
// free numbered name instead of leaving it in the source folder. Older readers pass over it,
// and their tasks keep the file where it is, as before.
inline constexpr const char* KeepBothKey = "KeepBoth";
inline constexpr const char* KeepBothValue = "1";

struct SlottedTask {
    int slot;
    Task task;
    bool paused = false;
    bool keepBoth = false;
    bool operator==(const SlottedTask&) const = default;
};
// The occupied slots with their numbers and pause, in slot order, read in one go.
std::vector<SlottedTask> LoadSlottedTasks();

enum class AddTaskStatus { Stored, AllSlotsTaken, WriteFailed };
struct AddTaskResult {
    AddTaskStatus status;
    int slot;  // the slot chosen (1..20), 0 when all are taken or the file cannot be read
};
// Stores the task in the first free slot, all three texts and whether it keeps both files of
// one name or, when any cannot be stored, none of them.
AddTaskResult AddTask(const std::string& fileType, const std::string& from, const std::string& to,
                      bool keepBoth = false);
// Empties every slot in one save; false when the save failed.
bool ClearAllTasks();

// One slot changed on its own. The change is made only while the slot still holds `shown`
// (the task as the window shows it), checked within the save's turn on the file: a slot
// edited by hand or by another copy of the program meanwhile is left alone.
enum class SlotChange { Done, SlotChanged, WriteFailed };
// Empties the slot, as ClearAllTasks empties every one.
SlotChange RemoveTask(int slot, const Task& shown);
// Stores `replacement` in the slot, keeping whether it is paused.
SlotChange ReplaceTask(int slot, const Task& shown, const Task& replacement, bool keepBoth = false);
// Pauses or resumes the slot's task; no other line of the file changes.
SlotChange PauseTask(int slot, const Task& shown, bool paused);

}  // namespace tavrel
