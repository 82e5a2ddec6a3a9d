#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IniHelper.h"

namespace tavrel {

// What a typed text means: without the blanks at its ends and without one pair of
// enclosing quotes, as a folder pasted with "Copy as path" ("C:\Videos\in") or a file type
// with a stray blank comes. The settings file gives a stored value back that way anyway.
std::string MeantText(std::string_view typed);

// The task to store for what was typed into the three boxes, each text as meant, or
// nothing when one of them would read back as something else: a line break, more than
// the settings file gives back, blanks or quotes left at the ends of what is meant
// (" /in " in quotes), or a typed folder or file whose real name has the blanks or quotes
// at its ends.
std::optional<Task> TaskAsMeant(const Task& typed);

// The task's folders, source first, that are not folders one can open now: missing, or not
// folders at all.
std::vector<std::string> MissingFolders(const Task& task);

// Whether two tasks move the same files to the same place: file types equal without
// regard to letter case, as the mover matches them, and folders equal but for closing
// separators (and letter case, on Windows).
bool SameTask(const Task& a, const Task& b);

// The slot among `stored` that holds a task the same as `task`, other than `except`, or
// nothing.
std::optional<int> SlotWithSameTask(const Task& task, const std::vector<SlottedTask>& stored,
                                    int except = 0);

}  // namespace tavrel
