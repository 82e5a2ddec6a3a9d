#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "HeldMover.h"
#include "InterpreterRun.h"

namespace tavrel::testing {

// A moment to kill a mover at: the `when`-th call of the system call `call` in its run.
struct KillPoint {
    std::string call;
    int when = 0;

    std::string Text() const { return call + " #" + std::to_string(when); }
    // The strace option that kills the mover as it enters that call.
    std::string Inject() const { return call + ":signal=KILL:when=" + std::to_string(when); }
};

// The system calls by which a mover changes something (creates, writes, copies, flushes,
// renames, removes, locks); those that only look are left out, as a kill there is a kill at
// the next of these. So are those that set a copy's owner, rights and times: they come
// between its last write and its write-out, where nothing else changes.
inline const std::vector<std::string> StepCalls = {
    "openat",   "write",     "pwrite64",  "read",      "pread64",         "copy_file_range",
    "sendfile", "splice",    "ftruncate", "fallocate", "sync_file_range", "syncfs",
    "fsync",    "fdatasync", "renameat2", "renameat",  "rename",          "linkat",
    "link",     "unlinkat",  "unlink",    "mkdir",     "mkdirat",         "flock",
};

// The moments to kill a mover run as `command` (its program first) at: the first and the
// last call of each kind in StepCalls that it makes once it has its turn on the source
// folder (its first flock), and one in the middle of a kind made more than once a file (a
// rename names a copy and puts a source aside), found by running it once under strace with
// `files` files to move; nothing where strace is missing. The test puts the folders back as they
// were before each kill, so each kill comes at the same step.
inline std::vector<KillPoint> KillPoints(const std::vector<std::string>& command, std::size_t files,
                                         const std::filesystem::path& scratch) {
    if (access(Strace, X_OK) != 0) {
        return {};
    }
    const std::filesystem::path trace = scratch / "kill-points.trace";
    std::string traced;
    for (const std::string& call : StepCalls) {
        traced += (traced.empty() ? "trace=" : ",") + call;
    }
    std::vector<std::string> arguments = {Strace, "-f", "-qq", "-o", trace.string(), "-e", traced};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const pid_t pid = SpawnProgram(arguments);
    waitpid(pid, nullptr, 0);

    std::map<std::string, int> seen;
    std::map<std::string, std::vector<int>> afterTurn;
    bool turn = false;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        // "<pid> <call>(<arguments>) = <result>", the number padded with blanks
        const std::size_t start = line.find_first_not_of(' ', line.find(' '));
        const std::size_t open = line.find('(', start);
        if (start == std::string::npos || open == std::string::npos) {
            continue;
        }
        const std::string call = line.substr(start, open - start);
        const int when = ++seen[call];
        turn = turn || call == "flock";
        if (turn) {
            afterTurn[call].push_back(when);
        }
    }
    std::filesystem::remove(trace);
    std::vector<KillPoint> points;
    for (const auto& [call, whens] : afterTurn) {
        std::vector<int> chosen = {whens.front(), whens.back()};
        if (whens.size() > files) {
            chosen.insert(chosen.begin() + 1, whens[whens.size() / 2]);
        }
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        for (const int when : chosen) {
            points.push_back({call, when});
        }
    }
    return points;
}

// Runs `command` (the mover first) killed at `point`.
inline std::vector<std::string> KilledAt(const KillPoint& point,
                                         const std::vector<std::string>& command) {
    std::vector<std::string> arguments = {
        Strace, "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + point.Inject()};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

}  // namespace tavrel::testing
