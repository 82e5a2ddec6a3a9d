#include "MoveOutcome.h"

#include <string_view>

namespace tavrel {

namespace {

constexpr std::string_view MovedRecord = "moved";
constexpr std::string_view StayedRecord = "stayed";
constexpr std::string_view ErrorRecord = "error";
constexpr std::string_view WaitingRecord = "waiting";

void AddField(std::string& report, std::string_view field) {
    report += field;
    report += '\0';
}

}  // namespace

std::string WriteMoveReport(const MoveOutcome& outcome) {
    std::string report;
    if (outcome.noMatch) {
        return report;
    }
    if (!outcome.error.empty()) {
        AddField(report, ErrorRecord);
        AddField(report, outcome.error);
    }
    if (!outcome.waiting.empty()) {
        AddField(report, WaitingRecord);
        AddField(report, outcome.waiting);
    }
    for (const std::string& name : outcome.moved) {
        AddField(report, MovedRecord);
        AddField(report, name);
    }
    for (const NotMoved& file : outcome.notMoved) {
        AddField(report, StayedRecord);
        AddField(report, file.name);
        AddField(report, file.reason);
    }
    return report;
}

MoveOutcome ReadMoveReport(const std::string& report) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < report.size();) {
        const std::size_t end = report.find('\0', start);
        if (end == std::string::npos) {
            break;
        }
        fields.push_back(std::string_view(report).substr(start, end - start));
        start = end + 1;
    }
    MoveOutcome outcome;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t left = fields.size() - i - 1;
        if (fields[i] == ErrorRecord && left >= 1) {
            outcome.error = fields[++i];
        } else if (fields[i] == WaitingRecord && left >= 1) {
            outcome.waiting = fields[++i];
        } else if (fields[i] == MovedRecord && left >= 1) {
            outcome.moved.emplace_back(fields[++i]);
        } else if (fields[i] == StayedRecord && left >= 2) {
            outcome.notMoved.push_back({std::string(fields[i + 1]), std::string(fields[i + 2])});
            i += 2;
        }
    }
    return outcome;
}

}  // namespace tavrel
