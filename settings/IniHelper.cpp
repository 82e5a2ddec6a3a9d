#include "IniHelper.h"

#include <filesystem>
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
    std::vector<SlottedTask> tasks;
    for (int slot = 1; slot <= MaxTaskSlots; ++slot) {
        const std::string section = TaskSection(slot);
        Task task{ReadConfigValue(section, "FileType", ""), ReadConfigValue(section, "From", ""),
                  ReadConfigValue(section, "To", "")};
        if (!task.fileType.empty()) {
            tasks.push_back({slot, std::move(task)});
        }
    }
    return tasks;
}

AddTaskResult AddTask(const std::string& fileType, const std::string& from, const std::string& to) {
    const std::optional<std::filesystem::path> path = ConfigPath();
    int slot = 0;
    // The free slot is chosen within the save's turn on the file: chosen before it, two
    // copies of the program adding at once would both fill the same slot.
    const auto fillFirstFreeSlot = [&](const ProfileSnapshot& file) -> std::vector<ProfileEdit> {
        for (slot = 1; slot <= MaxTaskSlots; ++slot) {
            const std::string section = TaskSection(slot);
            if (file.Value(section, "FileType").value_or("").empty()) {
                return {
                    {section, "FileType", fileType}, {section, "From", from}, {section, "To", to}};
            }
        }
        slot = 0;
        return {};
    };
    if (!path || !UpdateProfileValues(*path, fillFirstFreeSlot)) {
        return {AddTaskStatus::WriteFailed, slot};
    }
    return {slot == 0 ? AddTaskStatus::AllSlotsTaken : AddTaskStatus::Stored, slot};
}

bool ClearAllTasks() {
    std::vector<ProfileEdit> edits;
    for (int slot = 1; slot <= MaxTaskSlots; ++slot) {
        for (const char* key : {"FileType", "From", "To"}) {
            edits.push_back({TaskSection(slot), key, ""});
        }
    }
    return WriteConfigValues(edits);
}

}  // namespace tavrel
