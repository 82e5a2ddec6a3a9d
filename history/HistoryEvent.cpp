/*
 * Turns history events into lines of tab-separated fields and back. FormatHistoryLine and
 * ParseHistoryLine depend on the same field order and on OutcomeWords, so a change to one needs
 * its match in the other. The parser splits at tabs before it unescapes, which relies on
 * EscapedText leaving no bare tab in a field. Times are local, written by HistoryTimeNow and read
 * by ParseHistoryTime.
 */
#include "HistoryEvent.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>

#include "EscapedText.h"
#include "TimeStamp.h"

namespace tavrel {

namespace {

// These words stand in history lines: if one is changed, lines written with the former word no
// longer parse. An outcome without an entry here is written as an empty word, and its line is
// refused on reading.
constexpr std::array<std::pair<Outcome, std::string_view>, 9> OutcomeWords = {{
    {Outcome::Moved, "moved"},
    {Outcome::Stayed, "stayed"},
    {Outcome::Failed, "failed"},
    {Outcome::Skipped, "skipped"},
    {Outcome::NotStarted, "not-started"},
    {Outcome::Started, "started"},
    {Outcome::Repeated, "repeated"},
    {Outcome::Waiting, "waiting"},
    {Outcome::Resolved, "resolved"},
}};
// The fields on each written line; a file moved under another name adds an eleventh.
constexpr std::size_t FieldCount = 10;
constexpr std::size_t OlderFieldCount = 8;  // without key and stamp

}  // namespace

bool IsProblem(Outcome outcome) {
    return outcome == Outcome::Stayed || outcome == Outcome::Failed ||
           outcome == Outcome::Skipped || outcome == Outcome::NotStarted;
}

std::string_view OutcomeWord(Outcome outcome) {
    for (const auto& [value, word] : OutcomeWords) {
        if (value == outcome) {
            return word;
        }
    }
    return {};
}

std::string HistoryTimeNow() {
    const std::tm local = LocalTimeNow();
    char text[32];
    // strftime returns the number of characters written, 19 for a four-digit year, which becomes
    // the string's length.
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local));
}

std::optional<std::time_t> ParseHistoryTime(std::string_view time) {
    std::tm local{};
    char end = 0;
    // sscanf needs a closing null, which a string_view does not promise.
    const std::string text(time);
    // The last %c catches anything after the seconds: a complete time gives 6, a shorter one
    // fewer, and "10:20:30x" at the end gives 7 and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &end) != 6) {
        return std::nullopt;
    }
    // std::tm counts years from 1900 and months from 0, so 2024 becomes 124 and May becomes 4.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    // A negative value lets mktime work out whether daylight saving time applied.
    local.tm_isdst = -1;
    const std::time_t moment = std::mktime(&local);
    return moment == static_cast<std::time_t>(-1) ? std::nullopt : std::optional(moment);
}

std::string FormatHistoryLine(const HistoryEvent& event) {
    std::string line;
    const std::string slot = std::to_string(event.slot);
    const std::string key = event.key.key.empty() ? std::string() : KeyText(event.key);
    const std::string stamp = event.stamp ? FileStampText(*event.stamp) : std::string();
    // The views point into `slot`, `key` and `stamp`, which must live until the loop is done. The
    // order here is the order ParseHistoryLine reads by index.
    const std::string_view fields[FieldCount] = {event.time,
                                                 slot,
                                                 event.fileType,
                                                 event.from,
                                                 event.to,
                                                 event.file,
                                                 OutcomeWord(event.outcome),
                                                 event.reason,
                                                 key,
                                                 stamp};
    for (std::size_t i = 0; i < FieldCount; ++i) {
        if (i > 0) {
            line += '\t';
        }
        line += EscapedText(fields[i]);
    }
    // Only a file moved under another name has the field: every other line reads as before.
    if (!event.movedAs.empty()) {
        line += '\t';
        line += EscapedText(event.movedAs);
    }
    line += '\n';
    return line;
}

std::optional<HistoryEvent> ParseHistoryLine(std::string_view line) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // At the last field `tab` is npos, and the length computed from it still reaches past the
        // end, so substr takes the rest.
        fields.push_back(UnescapedText(line.substr(start, tab - start)));
        if (tab == std::string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    // Eight fields are enough, so lines without key and stamp are still read.
    if (fields.size() < OlderFieldCount) {
        return std::nullopt;
    }
    HistoryEvent event;
    const std::string& slot = fields[1];
    // from_chars reports an empty or overflowing number through `ec` and does not throw.
    if (std::from_chars(slot.data(), slot.data() + slot.size(), event.slot).ec != std::errc()) {
        return std::nullopt;
    }
    bool known = false;
    for (const auto& [value, word] : OutcomeWords) {
        if (word == fields[6]) {
            event.outcome = value;
            known = true;
        }
    }
    if (!known) {
        return std::nullopt;
    }
    event.time = std::move(fields[0]);
    event.fileType = std::move(fields[2]);
    event.from = std::move(fields[3]);
    event.to = std::move(fields[4]);
    event.file = std::move(fields[5]);
    event.reason = std::move(fields[7]);
    // With 8 fields key and stamp keep their defaults, with 10 both are read, and an eleventh
    // gives movedAs.
    if (fields.size() > 8 && !fields[8].empty()) {
        event.key = ParseKeyText(fields[8]);
    }
    if (fields.size() > 9) {
        event.stamp = ParseFileStamp(fields[9]);
    }
    if (fields.size() > 10) {
        event.movedAs = std::move(fields[10]);
    }
    return event;
}

}  // namespace tavrel
