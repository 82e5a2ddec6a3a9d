#pragma once

#include <string>
#include <vector>

#include "HistoryEvent.h"
#include "ReasonTexts.h"

namespace tavrel {

// What a desktop notice says of the new problems of one pass.
struct NoticeText {
    std::string body;
    std::string openHistory;  // its action's label
};

// The notice of `problems`, in the language of `texts`: one line for each kind of problem
// of files ("2 files kept: a file of this name is already in the target folder") and one
// for each task's ("task 3: the source folder does not exist"), a few at most, then how
// many more lines History holds.
NoticeText ProblemNotice(const ReasonTexts& texts, const std::vector<HistoryEvent>& problems);

}  // namespace tavrel
