#pragma once

#include <string_view>

namespace tavrel {

// The settings file lies in the folder the program was started from; so do the other
// files the program keeps beside it. The movers it starts inherit that folder as theirs.
inline constexpr const char* ConfigFileName = "Config.ini";
// The move history, and the one before it once the history grew full.
inline constexpr const char* HistoryFileName = "History.log";
inline constexpr const char* OlderHistoryFileName = "History.log.1";

// True for the name of a file the program keeps in its settings folder, which no task
// may move away while the program uses it.
inline bool IsProgramFileName(std::string_view name) {
    return name == ConfigFileName || name == HistoryFileName || name == OlderHistoryFileName;
}

}  // namespace tavrel
