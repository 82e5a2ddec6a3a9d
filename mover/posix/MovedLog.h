#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FileStamp.h"
#include "MoveFolder.h"
#include "UniqueFd.h"

namespace tavrel {

// One file moved: its name in the source folder, the name it took in the target folder, and
// how it looks there.
struct LoggedMove {
    std::string name;
    std::string placed;
    FileStamp stamp;
};

// The files a run has moved, kept as it goes in a file of the user's private state folder
// (StateFolder.h) mapped into memory, so that keeping each costs no call to the system, and
// what was kept survives the run being killed: the system writes the mapped pages out
// whatever becomes of the process. A run that ends reports its moves itself and removes
// its log; the log of a killed run tells the next run of the task which moves to report,
// so that the history names every file moved and Move back can reach it.
class MovedLog {
  public:
    // Begins the log of a run from `source` to `target` in the state folder `stateDir`;
    // without one (the folder cannot be written) the run goes on unlogged.
    static MovedLog Begin(int stateDir, const MoveFolder& source, const MoveFolder& target);

    MovedLog() = default;
    MovedLog(MovedLog&& other) noexcept;
    MovedLog& operator=(MovedLog&& other) noexcept;
    MovedLog(const MovedLog&) = delete;
    MovedLog& operator=(const MovedLog&) = delete;
    ~MovedLog() { Remove(); }

    explicit operator bool() const { return mapped_ != nullptr; }

    // The file `name` is about to be renamed to `placed` in the target folder: a run killed
    // before it could Add the move still has it told, once the next run finds it made.
    void Intend(const std::string& name, const std::string& placed);

    // The file `name` moved, as `placed` in the target folder, looking like `stamp` there.
    void Add(const std::string& name, const std::string& placed, const FileStamp& stamp);

  private:
    bool Grow(std::size_t needed);
    void Append(const std::string& name, const std::string& text);
    void Remove();

    UniqueFd stateDir_;  // its own: the log outlives the run that opened the folder
    UniqueFd fd_;
    std::string name_;
    char* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
};

// Calls `moved` with each move that the logs of killed runs of the task from `source` to
// `target` name, with its stamp, and then removes each log: a run killed meanwhile leaves
// them to the next. Logs of running movers are passed over.
void TakeMovedLogs(int stateDir, const MoveFolder& source, const MoveFolder& target,
                   const std::function<void(const LoggedMove& move)>& moved);

}  // namespace tavrel
