#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "UniqueHandle.h"

namespace tavrel {

// The path a file or folder open as `handle` is known by once links, junctions and mapped
// drives are resolved, so that every spelling of one folder gives the same; nothing when
// the system cannot tell.
std::optional<std::wstring> FinalPathOf(HANDLE handle);

// Windows locks no folder, so processes that must take turns on one (the program's saves
// in its settings folder, the movers in a source folder) do so on a named mutex, made from
// `kind` and the folder's final path. One that was killed while it held the turn leaves
// the mutex abandoned, and the next waiter simply takes it over.
class NamedTurn {
  public:
    // Waits for the turn at most `milliseconds` (INFINITE: as long as it takes).
    NamedTurn(std::wstring_view kind, const std::wstring& folder, DWORD milliseconds);
    NamedTurn(const NamedTurn&) = delete;
    NamedTurn& operator=(const NamedTurn&) = delete;
    ~NamedTurn();

    // This process has the turn.
    bool held() const { return held_; }
    // Another had the turn for the whole wait. Neither held nor busy: the system made no
    // mutex, and the caller goes on without turns.
    bool busy() const { return busy_; }

  private:
    UniqueHandle mutex_;
    bool held_ = false;
    bool busy_ = false;
};

}  // namespace tavrel
