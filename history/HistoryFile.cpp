#include "HistoryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "SettingsFolder.h"

namespace tavrel {

namespace {

void AddEvents(const std::string& text, std::vector<HistoryEvent>& events) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (auto event = ParseHistoryLine(std::string_view(text).substr(start, end - start))) {
            events.push_back(std::move(*event));
        }
        start = end + 1;
    }
}

}  // namespace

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
    const int error = detail::AppendToFile(HistoryFileName, OlderHistoryFileName, lines,
                                           HistoryLimitBytes, HistoryTurnWait);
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
        if (std::remove(file) != 0 && !detail::ReadWholeFile(file).empty()) {
            cleared = false;
        }
    }
    return cleared;
}

}  // namespace tavrel
