#include "IniHelper.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>

#include "CurrentDirectory.h"
#include "PathSeparator.h"
#include "ProfileFile.h"

namespace tavrel {
namespace {

// Asked of the system at every access: the settings follow the current directory.
std::optional<std::filesystem::path> ConfigPath() {
    const std::optional<std::string> folder = CurrentDirectory();
    if (!folder) {
        return std::nullopt;
    }
    const std::string path = *folder + PathSeparator + ConfigFileName;
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// Operations that set several keys save them in one go: one save instead of many, and a
// crash in between can never leave half a task behind.
bool WriteConfigValues(std::span<const ProfileEdit> edits) {
    const std::optional<std::filesystem::path> path = ConfigPath();
    return path && WriteProfileValues(*path, edits);
}

std::string TaskSection(int slot) {
    return "Task" + std::to_string(slot);
}

// Sets `key` to `value`, or where `value` is empty, removes a value it has: a slot without
// the key is written as before it existed.
void SetOrClear(const ProfileSnapshot& file, const std::string& section, const char* key,
                const char* value, std::vector<ProfileEdit>& edits) {
    if (*value != '\0' || !file.Value(section, key).value_or("").empty()) {
        edits.push_back({section, key, value});
    }
}

// A slot emptied or taken by a new task forgets a pause its last task had.
void UnpauseIfPaused(const ProfileSnapshot& file, const std::string& section,
                     std::vector<ProfileEdit>& edits) {
    SetOrClear(file, section, PausedKey, "", edits);
}

void SetKeepBoth(const ProfileSnapshot& file, const std::string& section, bool keepBoth,
                 std::vector<ProfileEdit>& edits) {
    SetOrClear(file, section, KeepBothKey, keepBoth ? KeepBothValue : "", edits);
}

std::vector<ProfileEdit> EmptySlot(const ProfileSnapshot& file, const std::string& section) {
    std::vector<ProfileEdit> edits = {
        {section, "FileType", ""}, {section, "From", ""}, {section, "To", ""}};
    UnpauseIfPaused(file, section, edits);
    SetKeepBoth(file, section, false, edits);
    return edits;
}

bool HoldsTask(const ProfileSnapshot& file, const std::string& section, const Task& task) {
    const std::string fileType = file.Value(section, "FileType").value_or("");
    return !fileType.empty() && fileType == task.fileType &&
           file.Value(section, "From").value_or("") == task.from &&
           file.Value(section, "To").value_or("") == task.to;
}

// Makes the edits `change` asks of a slot still holding `shown`.
SlotChange ChangeSlot(int slot, const Task& shown,
                      const std::function<std::vector<ProfileEdit>(const ProfileSnapshot&,
                                                                   const std::string&)>& change) {
    const std::optional<std::filesystem::path> path = ConfigPath();
    if (!path || slot < 1 || slot > MaxTaskSlots) {
        return SlotChange::WriteFailed;
    }
    bool held = false;
    const bool saved = UpdateProfileValues(*path, [&](const ProfileSnapshot& file) {
        const std::string section = TaskSection(slot);
        held = HoldsTask(file, section, shown);
        return held ? change(file, section) : std::vector<ProfileEdit>();
    });
    if (!saved) {
        return SlotChange::WriteFailed;
    }
    return held ? SlotChange::Done : SlotChange::SlotChanged;
}

std::string WithoutTrailingBlanks(std::string text) {
    const std::size_t end = text.find_last_not_of(" \t");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

}  // namespace

std::string ReadConfigValue(const std::string& section, const std::string& key,
                            const std::string& defaultValue) {
    const std::optional<std::filesystem::path> path = ConfigPath();
    if (!path) {
        return {};
    }
    return ReadProfileValue(*path, section, key).value_or(WithoutTrailingBlanks(defaultValue));
}

bool WriteConfigValue(const std::string& section, const std::string& key,
                      const std::string& value) {
    const std::optional<std::filesystem::path> path = ConfigPath();
    return path && WriteProfileValue(*path, section, key, value);
}

Interval ReadInterval() {
    return {ReadConfigValue("Interval", "Hour", "00"), ReadConfigValue("Interval", "Minute", "10"),
            ReadConfigValue("Interval", "Second", "00")};
}

bool WriteInterval(const std::string& hour, const std::string& minute, const std::string& second) {
    const ProfileEdit edits[] = {
        {"Interval", "Hour", hour}, {"Interval", "Minute", minute}, {"Interval", "Second", second}};
    return WriteConfigValues(edits);
}

std::vector<Task> LoadTasks() {
    std::vector<Task> tasks;
    for (SlottedTask& slotted : LoadSlottedTasks()) {
        tasks.push_back(std::move(slotted.task));
    }
    return tasks;
}

std::vector<SlottedTask> LoadSlottedTasks() {
    const std::optional<std::filesystem::path> path = ConfigPath();
    if (!path) {
        return {};
    }
    // One read for all slots: the file is read afresh at every call all the same, and a
    // save made meanwhile can never show half of its tasks.
    const ProfileSnapshot file = ProfileSnapshot::Load(*path);
    std::vector<SlottedTask> tasks;
    for (int slot = 1; slot <= MaxTaskSlots; ++slot) {
        const std::string section = TaskSection(slot);
        Task task{file.Value(section, "FileType").value_or(""),
                  file.Value(section, "From").value_or(""), file.Value(section, "To").value_or("")};
        if (!task.fileType.empty()) {
            tasks.push_back({slot, std::move(task), file.Value(section, PausedKey) == PausedValue,
                             file.Value(section, KeepBothKey) == KeepBothValue});
        }
    }
    return tasks;
}

AddTaskResult AddTask(const std::string& fileType, const std::string& from, const std::string& to,
                      bool keepBoth) {
    const std::optional<std::filesystem::path> path = ConfigPath();
    if (!path) {
        return {AddTaskStatus::WriteFailed, 0};
    }
    // Twenty tasks are an answer of their own, whether or not the file could take a
    // twenty-first: a read-only file full of tasks is full, not unsaved.
    if (LoadSlottedTasks().size() == MaxTaskSlots) {
        return {AddTaskStatus::AllSlotsTaken, 0};
    }
    int slot = 0;
    // The free slot is chosen within the save's turn on the file: chosen before it, two
    // copies of the program adding at once would both fill the same slot.
    const auto fillFirstFreeSlot = [&](const ProfileSnapshot& file) -> std::vector<ProfileEdit> {
        for (slot = 1; slot <= MaxTaskSlots; ++slot) {
            const std::string section = TaskSection(slot);
            if (file.Value(section, "FileType").value_or("").empty()) {
                std::vector<ProfileEdit> edits = {
                    {section, "FileType", fileType}, {section, "From", from}, {section, "To", to}};
                UnpauseIfPaused(file, section, edits);
                SetKeepBoth(file, section, keepBoth, edits);
                return edits;
            }
        }
        slot = 0;
        return {};
    };
    if (!UpdateProfileValues(*path, fillFirstFreeSlot)) {
        return {AddTaskStatus::WriteFailed, slot};
    }
    return {slot == 0 ? AddTaskStatus::AllSlotsTaken : AddTaskStatus::Stored, slot};
}

bool ClearAllTasks() {
    const std::optional<std::filesystem::path> path = ConfigPath();
    return path && UpdateProfileValues(*path, [](const ProfileSnapshot& file) {
               std::vector<ProfileEdit> edits;
               for (int slot = 1; slot <= MaxTaskSlots; ++slot) {
                   std::ranges::move(EmptySlot(file, TaskSection(slot)), std::back_inserter(edits));
               }
               return edits;
           });
}

SlotChange RemoveTask(int slot, const Task& shown) {
    return ChangeSlot(slot, shown, EmptySlot);
}

SlotChange ReplaceTask(int slot, const Task& shown, const Task& replacement, bool keepBoth) {
    return ChangeSlot(slot, shown, [&](const ProfileSnapshot& file, const std::string& section) {
        std::vector<ProfileEdit> edits = {{section, "FileType", replacement.fileType},
                                          {section, "From", replacement.from},
                                          {section, "To", replacement.to}};
        SetKeepBoth(file, section, keepBoth, edits);
        return edits;
    });
}

SlotChange PauseTask(int slot, const Task& shown, bool paused) {
    return ChangeSlot(slot, shown, [&](const ProfileSnapshot& file, const std::string& section) {
        std::vector<ProfileEdit> edits;
        if (paused) {
            edits.push_back({section, PausedKey, PausedValue});
        } else {
            UnpauseIfPaused(file, section, edits);
        }
        return edits;
    });
}

}  // namespace tavrel
