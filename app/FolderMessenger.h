#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace tavrel {

// Carries a later start's request for the window to the copy of the program that serves
// a settings folder, over a local socket only the same user can reach (on Linux in the
// user's private runtime folder). Where Qt was built without its network module there is
// no such socket: requests go unanswered and a later start only learns that the folder
// is served.
class FolderMessenger {
  public:
    enum class Reply {
        WindowShown,  // the serving copy brought its window to the front
        Served,       // it answered without showing a window: it runs without windows (as a
                      // service, say), or was not asked to show one
        NoAnswer,     // nobody answered in time
    };

    explicit FolderMessenger(const std::filesystem::path& folder);
    FolderMessenger(const FolderMessenger&) = delete;
    FolderMessenger& operator=(const FolderMessenger&) = delete;
    ~FolderMessenger();

    // False where requests cannot be carried at all (Qt without its network module).
    static bool CarriesRequests();

    // Answers later starts from now on, on the calling thread's event loop: `show` brings
    // the window to the front and tells whether one is on screen. A socket left by a
    // killed copy is replaced. False when no socket could be made.
    bool Listen(std::function<bool()> show);

    // Asks the serving copy to show its window (`show`), or only whether it is there.
    Reply Ask(bool show, std::chrono::milliseconds patience);

  private:
    struct Channel;
    std::unique_ptr<Channel> channel_;
};

}  // namespace tavrel
