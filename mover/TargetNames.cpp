/*
 * Numbers a name before its last extension and walks a file through such names, the count kept
 * between calls so that no number is tried twice.
 */
#include "TargetNames.h"

#include "PathSeparator.h"

namespace tavrel {

std::string NumberedName(std::string_view name, int number) {
    const std::size_t dot = name.rfind('.');
    const std::size_t stemEnd = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    std::string numbered(name.substr(0, stemEnd));
    numbered += " (" + std::to_string(number) + ")";
    numbered += name.substr(stemEnd);
    return numbered;
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(FolderSeparators) == std::string_view::npos &&
           (!DriveLetters || name.find(':') == std::string_view::npos);
}

TargetNames::TargetNames(const MoveCommand& command, const std::string& name)
    : name_(name), current_(command.placeAs.value_or(name)), keepBoth_(command.keepBoth) {}

bool TargetNames::Next(const std::function<bool(const std::string& name)>& taken) {
    if (!keepBoth_) {
        return false;
    }
    while (number_ < LastKeptBothNumber) {
        // Built from name_, not current_, so numbers never pile up as in "a (2) (3)"; number_
        // starts at 1, so the first try is 2 and the last 999.
        current_ = NumberedName(name_, ++number_);
        if (!taken(current_)) {
            return true;
        }
    }
    return false;
}

}  // namespace tavrel
