/*
 * Turns a MoveOutcome into one string of NUL-ended fields and back. The writer puts each main
 * record (error, waiting, moved, stayed) first, followed by side records (key, stamp, as) that
 * carry no name and so belong to the main record just before them. The reader relies on that
 * order: it remembers the last main record and attaches the side records to it. A new record kind
 * or field therefore has to be added to both functions, in the same order.
 */
#include "MoveOutcome.h"

#include <string_view>

namespace tavrel {

namespace {

constexpr std::string_view MovedRecord = "moved";
constexpr std::string_view StayedRecord = "stayed";
constexpr std::string_view ErrorRecord = "error";
constexpr std::string_view WaitingRecord = "waiting";
constexpr std::string_view KeyRecord = "key";
constexpr std::string_view StampRecord = "stamp";
constexpr std::string_view PlacedAsRecord = "as";

void AddField(std::string& report, std::string_view field) {
    report += field;
    report += '\0';
}

// The key is worked out from the reason's text, so a text that fits no known form goes out without
// a key record.
void AddKey(std::string& report, std::string_view reason) {
    const ReasonKey key = KeyOfReason(reason);
    if (!key.key.empty()) {
        AddField(report, KeyRecord);
        AddField(report, KeyText(key));
    }
}

}  // namespace

std::string WriteMoveReport(const MoveOutcome& outcome) {
    std::string report;
    // An outcome without a match gives an empty report, which reads back as a default outcome:
    // `noMatch` itself does not travel.
    if (outcome.noMatch) {
        return report;
    }
    if (!outcome.error.empty()) {
        AddField(report, ErrorRecord);
        AddField(report, outcome.error);
        AddKey(report, outcome.error);
    }
    if (!outcome.waiting.empty()) {
        AddField(report, WaitingRecord);
        AddField(report, outcome.waiting);
        AddKey(report, outcome.waiting);
    }
    for (const std::string& name : outcome.moved) {
        AddField(report, MovedRecord);
        AddField(report, name);
        if (const auto stamp = outcome.stamps.find(name); stamp != outcome.stamps.end()) {
            AddField(report, StampRecord);
            AddField(report, FileStampText(stamp->second));
        }
        if (const auto placed = outcome.placedAs.find(name); placed != outcome.placedAs.end()) {
            AddField(report, PlacedAsRecord);
            AddField(report, placed->second);
        }
    }
    for (const NotMoved& file : outcome.notMoved) {
        AddField(report, StayedRecord);
        AddField(report, file.name);
        AddField(report, file.reason);
        AddKey(report, file.reason);
    }
    return report;
}

MoveOutcome ReadMoveReport(const std::string& report) {
    // The fields are views into `report`; what the outcome keeps is copied out of them.
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < report.size();) {
        const std::size_t end = report.find('\0', start);
        // A tail without its NUL is dropped: "moved\0a.t" yields the single field "moved", which
        // then has `left` 0 and makes no record.
        if (end == std::string::npos) {
            break;
        }
        fields.push_back(std::string_view(report).substr(start, end - start));
        start = end + 1;
    }
    MoveOutcome outcome;
    ReasonKey* lastKey = nullptr;  // of the record before, when it has one
    const std::string* lastMoved = nullptr;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t left = fields.size() - i - 1;
        const std::string_view record = fields[i];
        if (record == KeyRecord && left >= 1) {
            if (lastKey != nullptr) {
                *lastKey = ParseKeyText(fields[i + 1]);
            }
            ++i;
            continue;
        }
        if (record == StampRecord && left >= 1) {
            const std::optional<FileStamp> stamp = ParseFileStamp(fields[++i]);
            if (lastMoved != nullptr && stamp) {
                outcome.stamps[*lastMoved] = *stamp;
            }
            continue;
        }
        if (record == PlacedAsRecord && left >= 1) {
            const std::string_view placed = fields[++i];
            if (lastMoved != nullptr) {
                outcome.placedAs[*lastMoved] = placed;
            }
            continue;
        }
        // Cleared before each main record, so a side record can't land on an earlier one, and no
        // pointer into `moved` or `notMoved` is used after the vector has grown.
        lastKey = nullptr;
        lastMoved = nullptr;
        if (record == ErrorRecord && left >= 1) {
            outcome.error = fields[++i];
            lastKey = &outcome.errorKey;
        } else if (record == WaitingRecord && left >= 1) {
            outcome.waiting = fields[++i];
            lastKey = &outcome.waitingKey;
        } else if (record == MovedRecord && left >= 1) {
            lastMoved = &outcome.moved.emplace_back(fields[++i]);
        } else if (record == StayedRecord && left >= 2) {
            outcome.notMoved.push_back({std::string(fields[i + 1]), std::string(fields[i + 2])});
            lastKey = &outcome.notMoved.back().key;
            i += 2;
        }
    }
    return outcome;
}

}  // namespace tavrel
