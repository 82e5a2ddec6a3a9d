/*
 * Writes events to the history as lines, reads them back and empties it, with all state in the two
 * files and none in memory. AppendHistory formats, AppendHistoryLines hands the text to the
 * platform's AppendToFile. That calls back here: LinesThatFit tells how much the file still takes,
 * and the carry function picks the standing problems once it is full.
 */
#include "HistoryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "ProblemStanding.h"
#include "SettingsFolder.h"

namespace tavrel {

namespace {

// Calls `take` with each line of `text` that is an event, and the line itself (without its
// line feed).
template <typename Take>
void ForEachEvent(std::string_view text, Take take) {
    // A last line without a line feed is taken too: end becomes the size, and start then lands one
    // past it, which ends the loop.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        if (auto event = ParseHistoryLine(line)) {
            take(std::move(*event), line);
        }
        start = end + 1;
    }
}

void AddEvents(const std::string& text, std::vector<HistoryEvent>& events) {
    ForEachEvent(text, [&events](HistoryEvent event, std::string_view) {
        events.push_back(std::move(event));
    });
}

}  // namespace

std::string StandingProblemLines(std::string_view older, std::string_view current,
                                 std::size_t room) {
    struct Line {
        std::string_view text;
        bool standing = false;
    };
    std::vector<Line> lines;  // of `older`, by their events' numbers
    ProblemStanding standing;
    std::size_t number = 0;
    const auto follow = [&](const HistoryEvent& event) {
        // Numbers run on from the older text into the current one. With three older events, 0 to
        // 2, a current event 3 that follows up 1 clears lines[1]; a later one that follows up 3
        // finds no line here and changes nothing.
        const std::optional<std::size_t> earlier = standing.Add(event, number++).earlier;
        if (earlier && *earlier < lines.size()) {
            lines[*earlier].standing = false;
        }
    };
    ForEachEvent(older, [&](const HistoryEvent& event, std::string_view line) {
        // Before the push, so that an event's number is its index in lines.
        follow(event);
        lines.push_back({line, IsProblem(event.outcome)});
    });
    ForEachEvent(current, [&](const HistoryEvent& event, std::string_view) { follow(event); });
    std::vector<std::string_view> kept;
    std::size_t size = 0;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->standing) {
            continue;
        }
        // The 1 is the line feed added back below. The first line that does not fit ends the
        // search, even if an older, shorter one would.
        if (size + line->text.size() + 1 > room) {
            break;
        }
        size += line->text.size() + 1;
        kept.push_back(line->text);
    }
    std::string text;
    for (auto line = kept.rbegin(); line != kept.rend(); ++line) {
        text += *line;
        text += '\n';
    }
    return text;
}

namespace detail {

std::size_t LinesThatFit(std::string_view lines, std::uintmax_t size, std::uintmax_t limit) {
    std::size_t fit = 0;
    while (fit < lines.size()) {
        const std::size_t end = lines.find('\n', fit);
        const std::size_t next = end == std::string_view::npos ? lines.size() : end + 1;
        // next counts from the start of lines, so size + next is the whole file. With limit 100,
        // size 90 and two lines of 8 bytes, 98 passes and 106 does not: 8 is returned. An empty
        // file takes its first line at any length, else a line over the limit could never be
        // written.
        if (size + next > limit && (size > 0 || fit > 0)) {
            break;
        }
        fit = next;
    }
    return fit;
}

}  // namespace detail

std::string AppendHistory(const std::vector<HistoryEvent>& events) {
    std::string lines;
    for (const HistoryEvent& event : events) {
        lines += FormatHistoryLine(event);
    }
    return AppendHistoryLines(lines);
}

std::string AppendHistoryLines(const std::string& lines) {
    if (lines.empty()) {
        return {};
    }
    // Half the limit at most, so that the problems carried leave the new history room.
    const auto carry = [](const std::string& older, const std::string& current) {
        return StandingProblemLines(older, current, HistoryLimitBytes / 2);
    };
    const int error = detail::AppendToFile(HistoryFileName, OlderHistoryFileName, lines,
                                           HistoryLimitBytes, HistoryTurnWait, carry);
    switch (error) {
        case 0:
            return {};
        case ELOOP:
            return std::string(HistoryFileName) + " is a link, which is never followed";
        case EWOULDBLOCK:
            return std::string(HistoryFileName) + " is locked by another program";
        default:
            return std::strerror(error);
    }
}

std::vector<HistoryEvent> ReadHistory() {
    std::vector<HistoryEvent> events;
    AddEvents(detail::ReadWholeFile(OlderHistoryFileName), events);
    AddEvents(detail::ReadWholeFile(HistoryFileName), events);
    return events;
}

bool ClearHistory() {
    bool cleared = true;
    for (const char* file : {OlderHistoryFileName, HistoryFileName}) {
        // Removing a missing file fails as well, so only one that still gives content counts as
        // not cleared.
        if (std::remove(file) != 0 && !detail::ReadWholeFile(file).empty()) {
            cleared = false;
        }
    }
    return cleared;
}

}  // namespace tavrel
