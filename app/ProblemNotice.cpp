#include "ProblemNotice.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "MoreLikeIt.h"

namespace tavrel {

namespace {

// More would not fit a notice; History holds them all.
constexpr std::size_t MaxLines = 4;

std::string Filled(std::string text, const std::string& first, const std::string& second = {}) {
    for (const auto& [mark, part] : {std::pair{"%1", &first}, std::pair{"%2", &second}}) {
        if (const std::size_t at = text.find(mark); at != std::string::npos) {
            text.replace(at, 2, *part);
        }
    }
    return text;
}

struct Line {
    std::string reason;
    int slot = 0;
    std::string firstFile;  // empty for a problem of a whole task, or of files not named
    int files = 0;
};

}  // namespace

NoticeText ProblemNotice(const ReasonTexts& texts, const std::vector<HistoryEvent>& problems) {
    std::vector<Line> lines;
    for (const HistoryEvent& event : problems) {
        // The line for the rest of many files kept for one reason counts them all.
        const std::optional<LikeIt> like = ReadMoreLikeIt(event.key, event.reason);
        std::string reason = like ? texts.Of(like->key, like->reason) : texts.Of(event);
        const int files = like ? static_cast<int>(like->count) : event.file.empty() ? 0 : 1;
        // Files kept for one reason share a line, whatever task kept them.
        const auto same = std::find_if(lines.begin(), lines.end(), [&](const Line& line) {
            return files > 0 && line.files > 0 && line.reason == reason;
        });
        if (same != lines.end()) {
            same->files += files;
            continue;
        }
        lines.push_back({std::move(reason), event.slot, like ? std::string() : event.file, files});
    }
    NoticeText notice;
    for (std::size_t i = 0; i < lines.size() && i < MaxLines; ++i) {
        const Line& line = lines[i];
        if (!notice.body.empty()) {
            notice.body += '\n';
        }
        if (line.files == 0) {
            notice.body += Filled(texts.Message("NoticeTask", "task %1: %2"),
                                  std::to_string(line.slot), line.reason);
        } else if (line.files == 1 && !line.firstFile.empty()) {
            notice.body +=
                Filled(texts.Message("NoticeFile", "%1 kept: %2"), line.firstFile, line.reason);
        } else {
            notice.body += Filled(texts.Message("NoticeFiles", "%1 files kept: %2"),
                                  std::to_string(line.files), line.reason);
        }
    }
    if (lines.size() > MaxLines) {
        notice.body += '\n' + Filled(texts.Message("NoticeMore", "%1 more in History"),
                                     std::to_string(lines.size() - MaxLines));
    }
    notice.openHistory = texts.Message("NoticeOpenHistory", "Open History");
    return notice;
}

}  // namespace tavrel
