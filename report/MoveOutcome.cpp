/*
 * Writes a move's outcome as one flat string of NUL-ended fields and reads it back. Each record is
 * a word followed by a fixed number of fields, so the reader needs no other marks to find the next
 * record. A stamp or a placed name carries no file name: it belongs to the moved record before it,
 * which makes the order of writing part of the format.
 */
#include "MoveOutcome.h"

#include <string_view>

namespace tavrel {

namespace {

// Writer and reader share these words. The fields after each: one for moved, stamp and as, three
// for error and waiting, four for stayed.
constexpr std::string_view MovedRecord = "moved";
constexpr std::string_view StayedRecord = "stayed";
constexpr std::string_view ErrorRecord = "error";
constexpr std::string_view WaitingRecord = "waiting";
constexpr std::string_view StampRecord = "stamp";
constexpr std::string_view PlacedAsRecord = "as";

// An empty field still writes its NUL, which keeps the number of fields in a record fixed.
void AddField(std::string& report, std::string_view field) {
    report += field;
    report += '\0';
}

// A reason as three fields: its key, its detail and its folder.
void AddReason(std::string& report, const MoverReason& reason) {
    AddField(report, reason.key);
    AddField(report, reason.detail);
    AddField(report, reason.folder);
}

// The caller must have checked that three fields remain from `first` on.
MoverReason ReasonOf(const std::vector<std::string_view>& fields, std::size_t first) {
    return MoverReason(fields[first], std::string(fields[first + 1]),
                       std::string(fields[first + 2]));
}

}  // namespace

std::string WriteMoveReport(const MoveOutcome& outcome) {
    std::string report;
    // noMatch has no record of its own: an empty report reads back as an outcome with the flag
    // false.
    if (outcome.noMatch) {
        return report;
    }
    if (!outcome.error.Empty()) {
        AddField(report, ErrorRecord);
        AddReason(report, outcome.error);
    }
    if (!outcome.waiting.Empty()) {
        AddField(report, WaitingRecord);
        AddReason(report, outcome.waiting);
    }
    for (const std::string& name : outcome.moved) {
        AddField(report, MovedRecord);
        AddField(report, name);
        // These must follow their moved record directly, before the next file's. A stamp for a
        // name that is not in `moved` is not written.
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
        AddReason(report, file.reason);
    }
    return report;
}

MoveOutcome ReadMoveReport(const std::string& report) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < report.size();) {
        const std::size_t end = report.find('\0', start);
        // A last field without its NUL was cut short and is dropped: a report ending in `moved`,
        // NUL, `a.tx` leaves the word with no field after it, so no file is recorded.
        if (end == std::string::npos) {
            break;
        }
        fields.push_back(std::string_view(report).substr(start, end - start));
        start = end + 1;
    }
    MoveOutcome outcome;
    // Points at the newest element of outcome.moved. Growing the vector can move its elements, but
    // each emplace_back sets the pointer anew before it is used again.
    const std::string* lastMoved = nullptr;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t left = fields.size() - i - 1;
        const std::string_view record = fields[i];
        if (record == StampRecord && left >= 1) {
            // The field is consumed even if it does not parse, so its text is not taken for a
            // record word; the file then stays in `moved` without a stamp.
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
        // Any other field ends the run of additions to a moved file.
        lastMoved = nullptr;
        if (record == ErrorRecord && left >= 3) {
            outcome.error = ReasonOf(fields, i + 1);
            i += 3;
        } else if (record == WaitingRecord && left >= 3) {
            outcome.waiting = ReasonOf(fields, i + 1);
            i += 3;
        } else if (record == MovedRecord && left >= 1) {
            lastMoved = &outcome.moved.emplace_back(fields[++i]);
        } else if (record == StayedRecord && left >= 4) {
            // The name is at i + 1 and the reason at i + 2 to i + 4, hence the step of four.
            outcome.notMoved.emplace_back(std::string(fields[i + 1]), ReasonOf(fields, i + 2));
            i += 4;
        }
    }
    return outcome;
}

}  // namespace tavrel
