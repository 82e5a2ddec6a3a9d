/*
 * Strips outer blanks and one pair of matching quotes from each field of a task, and yields no
 * task if any field fails its checks.
 */
#include "TaskInput.h"

#include <filesystem>
#include <system_error>

#include "ProfileFile.h"
#include "ProfileLine.h"

namespace tavrel {

namespace {

std::filesystem::path PathOf(const std::string& text) {
    // Going through char8_t makes the path read the bytes as UTF-8, not in the Windows code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

bool Names(const std::filesystem::path& path) {
    std::error_code error;
    // The link itself is examined, so a dangling one still counts as an entry.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// `asName` is where the typed text, blanks and quotes included, would name a real entry.
std::optional<std::string> AsMeant(const std::string& typed, const std::filesystem::path& asName) {
    std::string meant = MeantText(typed);
    if (!ReadsBackUnchanged(meant) || (meant != typed && Names(asName))) {
        return std::nullopt;
    }
    return meant;
}

}  // namespace

std::string MeantText(std::string_view typed) {
    typed = TrimBlanks(typed);
    // The size check keeps a lone quote from matching itself as both ends.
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
    // Looked up inside the stripped source folder, so `from` must have passed first.
    const std::optional<std::string> fileType =
        AsMeant(typed.fileType, PathOf(*from) / PathOf(typed.fileType));
    if (!fileType) {
        return std::nullopt;
    }
    return Task{*fileType, *from, *to};
}

}  // namespace tavrel
