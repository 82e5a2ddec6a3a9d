#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "FolderMessenger.h"
#include "InstanceLock.h"

namespace tavrel {

// One copy of the program per settings folder. The first start claims the folder: it
// takes the folder's lock and answers later starts there. A later start asks the copy
// that holds the lock to bring its window to the front, and ends. Each folder is claimed
// on its own, so two folders still run a copy each.
class FolderClaim {
  public:
    enum class Outcome {
        Claimed,          // this copy serves the folder
        ShownElsewhere,   // the serving copy brought its window to the front
        ServedElsewhere,  // another copy serves the folder and showed no window: it runs
                          // without windows, or did not answer (on another machine, over
                          // a network folder, say)
    };

    explicit FolderClaim(const std::filesystem::path& folder);

    // `askToShow`: ask the serving copy, if any, to show its window. A copy that was
    // killed holds no lock and is no obstacle, and neither is a lock file that is not this
    // user's own (Untrusted): the folder is then served as one without a lock.
    Outcome Claim(bool askToShow);

    // Why the folder's lock file was not trusted, if it was not.
    const std::optional<InstanceLock::Untrust>& Untrusted() const { return untrusted_; }

    // What brings this copy's window to the front when a later start asks; it tells
    // whether a window is on screen.
    void ShowWith(std::function<bool()> show) { show_ = std::move(show); }

  private:
    void Listen();

    InstanceLock lock_;
    FolderMessenger messenger_;
    std::function<bool()> show_;
    std::optional<InstanceLock::Untrust> untrusted_;
};

}  // namespace tavrel
