#include "HistoryFile.h"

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
    if (events.empty()) {
        return {};
    }
    std::string lines;
    for (const HistoryEvent& event : events) {
        lines += FormatHistoryLine(event);
    }
    const int error =
        detail::AppendToFile(HistoryFileName, OlderHistoryFileName, lines, HistoryLimitBytes);
    return error == 0 ? std::string() : std::string(std::strerror(error));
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
