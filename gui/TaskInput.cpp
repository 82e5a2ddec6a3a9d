/*
 * Cleans typed tasks for storing and compares tasks with stored ones. TaskAsMeant passes each box
 * through AsMeant, which trims it with MeantText and then refuses what could not be stored
 * faithfully. SlotWithSameTask rests on SameTask, which compares text only, so two paths to one
 * folder through a link count as different. The disk is asked only by MissingFolders and AsMeant.
 */
#include "TaskInput.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ProfileFile.h"
#include "ProfileLine.h"

namespace tavrel {

namespace {

std::filesystem::path PathOf(const std::string& text) {
    // Going through u8string makes the bytes count as UTF-8; a plain string would be read in the
    // local code page on Windows.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

bool Names(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // entry.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// `asName` is where the typed text, blanks and quotes included, would name a real entry.
std::optional<std::string> AsMeant(const std::string& typed, const std::filesystem::path& asName) {
    std::string meant = MeantText(typed);
    // The disk matters only if cleaning changed the text; otherwise both forms name the same
    // entry.
    if (!ReadsBackUnchanged(meant) || (meant != typed && Names(asName))) {
        return std::nullopt;
    }
    return meant;
}

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

char Folded(char c, bool foldCase) {
    // Only ASCII letters fold, so the bytes of other UTF-8 letters must match exactly.
    return foldCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameText(std::string_view a, std::string_view b, bool foldCase) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [foldCase](char x, char y) {
               return Folded(x, foldCase) == Folded(y, foldCase);
           });
}

// A folder without its closing separators, a root kept whole.
std::string_view WithoutClosingSeparators(std::string_view folder) {
    // "/in//" becomes "/in" and "/" stays. "C:\" stays too, because "C:" alone would mean the
    // current folder of that drive.
    while (folder.size() > 1 && IsSeparator(folder.back()) &&
           !(folder.size() == 3 && folder[1] == ':')) {
        folder.remove_suffix(1);
    }
    return folder;
}

bool SameFolder(std::string_view a, std::string_view b) {
#ifdef _WIN32
    constexpr bool FoldCase = true;
#else
    constexpr bool FoldCase = false;
#endif
    return SameText(WithoutClosingSeparators(a), WithoutClosingSeparators(b), FoldCase);
}

}  // namespace

std::vector<std::string> MissingFolders(const Task& task) {
    std::vector<std::string> missing;
    for (const std::string& folder : {task.from, task.to}) {
        std::error_code error;
        // With an error code, a folder that cannot be examined is listed instead of throwing.
        if (!std::filesystem::is_directory(PathOf(folder), error)) {
            missing.push_back(folder);
        }
    }
    return missing;
}

bool SameTask(const Task& a, const Task& b) {
    return SameText(a.fileType, b.fileType, true) && SameFolder(a.from, b.from) &&
           SameFolder(a.to, b.to);
}

std::optional<int> SlotWithSameTask(const Task& task, const std::vector<SlottedTask>& stored,
                                    int except) {
    for (const SlottedTask& other : stored) {
        // `except` keeps a task being edited from matching its own slot.
        if (other.slot != except && SameTask(task, other.task)) {
            return other.slot;
        }
    }
    return std::nullopt;
}

std::string MeantText(std::string_view typed) {
    typed = TrimBlanks(typed);
    // The size check keeps a lone quote from serving as both ends. A quoted text of 7 characters
    // keeps the 5 inside, blanks included.
    if (typed.size() >= 2 && (typed.front() == '"' || typed.front() == '\'') &&
        typed.back() == typed.front()) {
        typed = typed.substr(1, typed.size() - 2);
    }
    return std::string(typed);
}

std::optional<Task> TaskAsMeant(const Task& typed) {
    const std::optional<std::string> from = AsMeant(typed.from, PathOf(typed.from));
    const std::optional<std::string> to = AsMeant(typed.to, PathOf(typed.to));
    if (!from || !to) {
        return std::nullopt;
    }
    // The file type is looked up inside the cleaned source folder, so `from` must be settled
    // first.
    const std::optional<std::string> fileType =
        AsMeant(typed.fileType, PathOf(*from) / PathOf(typed.fileType));
    if (!fileType) {
        return std::nullopt;
    }
    return Task{*fileType, *from, *to};
}

}  // namespace tavrel
